// The main window as built: roster spot checks, first activation, page buttons,
// the close question and fade-out, owned windows, menus, the about window and the
// start-up fetches from the maker's host.

#include "app/frame/companion_windows.h"
#include "app/widgets/flat_button.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/windowing/window_fade.h"
#include "app/web/web_pages.h"

#include <httplib.h>

#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <memory>
#include <thread>

namespace {

btseeker::config::Settings offlineSettings()
{
    btseeker::config::Settings settings;
    settings.makerHomePage = "https://maker.example/";
    return settings;
}

// Records message boxes and answers them with a fixed button.
struct BoxRecorder {
    explicit BoxRecorder(QMessageBox::StandardButton answer)
    {
        MessageBoxes::setHook([this, answer](const MessageBoxRequest &request) {
            boxes.push_back(request);
            return answer;
        });
    }
    ~BoxRecorder() { MessageBoxes::setHook({}); }
    std::vector<MessageBoxRequest> boxes;
};

// Receives the addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rosterControls_data();
    void rosterControls();
    void rosterTexts();
    void firstActivationLaysOutAndPlaces();
    void exactlyOnePageButtonSelected();
    void searchButtonReturnsToAnActiveWebPlay();
    void closeQuestionCancelled();
    void closeQuestionConfirmedFadesOut();
    void fadeInReachesFullOpacity();
    void ownedWindowsFollowAMoveExceptToTheOrigin();
    void menusHoldTheirItems();
    void rightClicksAndTheMakersSite();
    void unboundPressesOnControlsAreIgnored();
    void aboutItemsReturnOnceTheWindowIsClosed();
    void aboutWindowTexts();
    void startUpListsFromTheMakersHost();

private:
    std::unique_ptr<MainWindow> m_window;
    WebPages *m_pages = nullptr;
};

// The offscreen platform cannot do opacity, raising or grabs; its notes about that
// would drown the log.
void MainWindowTest::initTestCase()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")))
                previous(type, context, message);
        });
}

void MainWindowTest::init()
{
    m_window = std::make_unique<MainWindow>(offlineSettings());
    m_pages = bindWebPages(*m_window, nullptr);
}

void MainWindowTest::cleanup() { m_window.reset(); }

void MainWindowTest::rosterControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("hidden");
    auto row = [](const char *name, const char *kind, QRect geometry, bool hidden) {
        QTest::addRow("%s", name) << QString::fromUtf8(name) << QString::fromLatin1(kind)
                                  << geometry << hidden;
    };
    row("logo图片框", "QLabel", {8, 8, 32, 32}, false);
    row("软件名标签", "QLabel", {43, 8, 125, 32}, true);
    row("搜索标签按钮", "FlatButton", {176, 13, 112, 33}, false);
    row("影音标签按钮", "FlatButton", {515, 13, 112, 33}, false);
    row("最小化按钮", "FlatButton", {924, 0, 20, 16}, false);
    row("最大化按钮", "FlatButton", {952, 0, 20, 20}, false);
    row("关闭按钮", "FlatButton", {980, 0, 20, 20}, false);
    row("关闭按钮1", "FlatButton", {968, 48, 18, 18}, true);
    row("电视直播标签", "QLabel", {0, 47, 960, 15}, true);
    row("高级选择夹1", "QTabWidget", {-1, 46, 1000, 596}, false);
    row("标题标签", "QLabel", {1, 1, 295, 50}, false);
    row("搜索框", "QLineEdit", {298, 10, 301, 34}, false);
    row("搜索按钮", "QPushButton", {602, 11, 80, 32}, false);
    row("上一页按钮", "FlatButton", {711, 11, 87, 32}, true);
    row("下一页按钮", "FlatButton", {888, 11, 87, 32}, true);
    row("组合框1", "QComboBox", {815, 17, 56, 20}, true);
    row("超级列表框1", "QListWidget", {1, 51, 809, 441}, false);
    row("欢迎标签", "QLabel", {1, 51, 808, 442}, false);
    row("透明标签1", "QLabel", {236, 120, 332, 42}, true);
    row("官网透明标签", "QLabel", {34, 492, 392, 31}, false);
    row("播放遮挡标签", "QLabel", {0, 1, 1000, 594}, false);
    row("互联网浏览器1", "QWidget", {-12, 1, 304, 168}, false);
    row("拦截互联网浏览器母体", "QWidget", {16, 224, 32, 24}, true);
    row("播放互联网浏览器", "QWidget", {0, 1, 304, 168}, true);
    row("在线播放logo标签", "QLabel", {401, 202, 440, 152}, false);
}

void MainWindowTest::rosterControls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(bool, hidden);
    const QList<QWidget *> found = m_window->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *widget = found.front();
    QVERIFY2(widget->inherits(kind.toLatin1()), widget->metaObject()->className());
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->isHidden(), hidden);
}

void MainWindowTest::rosterTexts()
{
    MainWindow &w = *m_window;
    QCOMPARE(w.objectName(), QStringLiteral("主窗口"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.size(), QSize(1010, 642));
    QCOMPARE(w.windowTitle(), QStringLiteral("岚星全能搜v2.6"));
    QCOMPARE(w.searchControls().搜索按钮->text(), QStringLiteral("岚星搜索"));
    QCOMPARE(w.frame().最小化按钮->toolTip(), QStringLiteral("最小化"));
    QCOMPARE(w.webControls().关闭按钮1->toolTip(), QStringLiteral("结束播放"));
    QCOMPARE(w.frame().高级选择夹1->count(), 5);
    QCOMPARE(w.frame().高级选择夹1->tabText(4), QStringLiteral("在线播放"));
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
    QCOMPARE(w.searchControls().标题标签->font().family(), QStringLiteral("宋体"));
    QCOMPARE(w.searchControls().标题标签->font().pixelSize(), 14);
    QCOMPARE(w.searchControls().信息标签->font().family(), QStringLiteral("微软雅黑"));
    QVERIFY(w.searchControls().信息标签->font().bold());
    QCOMPARE(w.frame().时钟1->interval(), 0);
    QVERIFY(!w.frame().时钟2->isActive());
    QCOMPARE(w.companions().播放控件窗口->时钟1->interval(), 10);
    QCOMPARE(w.companions().播放列表窗口->文件列表框->columnWidth(1), 0);
    QVERIFY(m_pages->webPlayAddress().contains(QStringLiteral("255.255.255.0")));
    QVERIFY(!m_pages->webPlayActive());

    // Labels that show outside text never read it as rich text.
    const SearchPageControls &page = w.searchControls();
    for (QLabel *label : {page.标题标签, page.信息标签, page.欢迎标签, w.playerControls().播放标签, w.companions().打开媒体窗口->标签1})
        QCOMPARE(label->textFormat(), Qt::PlainText);

    for (QWidget *owned : std::initializer_list<QWidget *>{
             w.companions().播放控件窗口, w.companions().播放列表窗口, w.companions().播放暂停窗口, w.companions().打开媒体窗口}) {
        QVERIFY(owned->isWindow());
        QCOMPARE(owned->parentWidget(), &w);
        QVERIFY(owned->isHidden());
    }
    QCOMPARE(w.companions().播放暂停窗口->windowOpacity(), 120 / 255.0);
    QCOMPARE(w.companions().播放控件窗口->windowOpacity(), 180 / 255.0);
}

void MainWindowTest::firstActivationLaysOutAndPlaces()
{
    MainWindow &w = *m_window;
    QSignalSpy finished(&w, &MainWindow::firstActivationFinished);
    w.move(100, 50);
    w.show();
    QVERIFY(finished.wait(5000));
    QCOMPARE(w.frame().高级选择夹1->geometry(), QRect(-1, 46, 1012, 596));
    QCOMPARE(w.searchControls().超级列表框1->geometry(), QRect(1, 51, 1010, 515));
    QCOMPARE(w.searchControls().搜索框->geometry(), QRect(284, 294, 363, 34));
    QCOMPARE(w.searchControls().搜索按钮->geometry(), QRect(646, 295, 80, 32));
    QCOMPARE(w.searchControls().欢迎LOGO图片框->pos(), QPoint(339, 194));
    QCOMPARE(w.searchControls().信息标签->geometry(), QRect(1, 565, 1008, 31));
    QCOMPARE(w.playerControls().播放遮挡标签->geometry(), QRect(0, 1, 1012, 594));
    QCOMPARE(w.companions().播放列表窗口->geometry(), QRect(862, 96, 248, 552));
    QCOMPARE(w.companions().播放控件窗口->geometry(), QRect(100, 650, 1010, 42));
    QCOMPARE(w.companions().打开媒体窗口->geometry(), QRect(100, 97, 1010, 594));
    QCOMPARE(w.companions().播放暂停窗口->pos(), QPoint(565, 354));
    QVERIFY(w.companions().打开媒体窗口->isHidden());
    QVERIFY(m_pages->webPlayAddress().contains(QStringLiteral("255.255.255.0")));
}

void MainWindowTest::exactlyOnePageButtonSelected()
{
    MainWindow &w = *m_window;
    const QList<FlatButton *> buttons{w.frame().搜索标签按钮, w.frame().播放标签按钮, w.frame().直播标签按钮,
                                      w.frame().影音标签按钮};
    const int pages[] = {MainWindow::SearchPage, MainWindow::PlayerPage, MainWindow::TvPage,
                         MainWindow::VideoPage};
    for (int order : {1, 3, 2, 0, 0, 1}) {
        QTest::mouseClick(buttons[order], Qt::LeftButton);
        QCOMPARE(w.frame().高级选择夹1->currentIndex(), pages[order]);
        for (int i = 0; i < buttons.size(); ++i) {
            const bool selected = i == order;
            QCOMPARE(buttons[i]->textColour(), selected ? QColor(0xEC, 0xEC, 0xEC)
                                                        : QColor(0xC0, 0xC0, 0xC0));
            QCOMPARE(buttons[i]->faceColour(), selected ? QColor(0x80, 0x80, 0x80)
                                                        : QColor(0x60, 0x60, 0x60));
        }
    }
}

void MainWindowTest::searchButtonReturnsToAnActiveWebPlay()
{
    MainWindow &w = *m_window;
    int engineState = 3;
    bool webPlay = false;
    w.setEngineStateProvider([&engineState] { return engineState; });
    w.setWebPlayProvider([&webPlay] { return webPlay; });
    w.show();
    w.showPlayerPage();
    QVERIFY(w.companions().播放暂停窗口->isVisible());
    webPlay = true;
    w.showSearchPage();
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::WebPlayPage));
    QVERIFY(!w.companions().播放暂停窗口->isVisible());
    engineState = 2;
    w.showPlayerPage();
    QVERIFY(!w.companions().播放暂停窗口->isVisible());
    webPlay = false;
    w.showSearchPage();
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
}

void MainWindowTest::closeQuestionCancelled()
{
    BoxRecorder boxes(QMessageBox::Cancel);
    MainWindow &w = *m_window;
    QSignalSpy ended(&w, &MainWindow::processEndRequested);
    w.show();
    QTest::mouseClick(w.frame().关闭按钮, Qt::LeftButton);
    QVERIFY(!w.close());  // the window's own close asks the same question
    QCOMPARE(boxes.boxes.size(), std::size_t(2));
    const MessageBoxRequest &box = boxes.boxes.front();
    QCOMPARE(box.text, QStringLiteral("您确定要关闭吗？"));
    QCOMPARE(box.caption, QStringLiteral("关闭"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.owner, &w);
    QVERIFY(!w.frame().时钟1->isActive());
    // Nothing further once what the click queued has run: the fade's timer stays off.
    bool fenced = false;
    QMetaObject::invokeMethod(&w, [&fenced] { fenced = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(fenced);
    QVERIFY(!w.frame().时钟1->isActive());
    QVERIFY(w.isVisible());
    QCOMPARE(ended.count(), 0);
}

void MainWindowTest::closeQuestionConfirmedFadesOut()
{
    BoxRecorder boxes(QMessageBox::Ok);
    MainWindow &w = *m_window;
    QSignalSpy ended(&w, &MainWindow::processEndRequested);
    w.show();
    w.companions().播放控件窗口->时钟1->start();
    QTest::mouseClick(w.frame().关闭按钮, Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QVERIFY(w.isVisible());  // the close itself is refused; the fade ends the process
    QVERIFY(!w.companions().播放控件窗口->时钟1->isActive());
    QVERIFY(w.frame().时钟1->isActive());
    QCOMPARE(w.frame().时钟1->interval(), 15);
    QCOMPARE(w.fadeLevel(), 255);

    QTRY_VERIFY(w.fadeLevel() < 200);
    QCOMPARE(ended.count(), 0);
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.count(), 1);
    QVERIFY(!w.frame().时钟1->isActive());
    QCOMPARE(w.fadeLevel(), -1);  // 255 - 64 * 4
    QCOMPARE(qRound(w.windowOpacity() * 255), 3);
    QVERIFY(w.close());  // once faded out, the window may close without a question
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
}

void MainWindowTest::fadeInReachesFullOpacity()
{
    MainWindow &w = *m_window;
    QSignalSpy shown(&w, &MainWindow::mainWindowShown);
    w.showWithFade();
    QVERIFY(w.isVisible());
    QVERIFY(w.windowOpacity() < 0.5);
    QVERIFY(shown.wait(1000));
    QTRY_COMPARE_WITH_TIMEOUT(w.windowOpacity(), 1.0, 5000);
}

void MainWindowTest::ownedWindowsFollowAMoveExceptToTheOrigin()
{
    MainWindow &w = *m_window;
    QSignalSpy finished(&w, &MainWindow::firstActivationFinished);
    w.move(10, 10);
    w.show();
    QVERIFY(finished.wait(5000));
    w.move(200, 100);
    QTRY_COMPARE(w.companions().播放控件窗口->pos(), QPoint(200, 100 + 642 - 42));
    QCOMPARE(w.companions().播放列表窗口->pos(), QPoint(200 + 1010 - 248, 146));
    QCOMPARE(w.companions().打开媒体窗口->pos(), QPoint(200, 147));
    w.move(0, 0);
    QTRY_COMPARE(w.pos(), QPoint(0, 0));
    QCOMPARE(w.companions().播放控件窗口->pos(), QPoint(200, 700));
}

namespace {

QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

void MainWindowTest::menusHoldTheirItems()
{
    MainWindow &w = *m_window;
    QCOMPARE(itemTexts(w.mainMenu().menu),
             QString::fromUtf8("打开|-|迅雷|-|合并相同资源|-|检查更新|岚星科技官方网站|-|帮助|-|关于...")
                 .split('|'));
    QCOMPARE(itemTexts(w.mainMenu().mainOpenMenu),
             QString::fromUtf8("打开文件|打开文件夹|打开BT种子|打开URL").split('|'));
    QCOMPARE(itemTexts(w.mainMenu().mainThunderMenu),
             QString::fromUtf8("下载迅雷影音播放器|下载 迅雷软件").split('|'));
    QCOMPARE(itemTexts(w.resultMenu().menu),
             QString::fromUtf8("在线播放|在线播放通道1|边下边播|调用迅雷影音播放|调用迅雷下载|复制下载地址|"
                               "-|查看文件详情|-|访问岚星科技官网|-|软件更新|关于软件")
                 .split('|'));
    QCOMPARE(itemTexts(w.playerMenu().menu),
             QString::fromUtf8("返回窗口播放|全屏播放|结束播放并返回搜索|保存视频…|-|播放|-|关于播放器")
                 .split('|'));
    QVERIFY(!w.playerMenu().actionLeaveFullScreen->isVisible());
    QVERIFY(!w.playerMenu().actionSaveVideo->isVisible());
    QCOMPARE(itemTexts(w.playerMenu().playerPlayMenu),
             QString::fromUtf8("播放文件|播放文件夹|播放BT种子|播放URL").split('|'));
}

void MainWindowTest::rightClicksAndTheMakersSite()
{
    UrlRecorder urls;
    MainWindow &w = *m_window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const SearchPageControls &page = w.searchControls();
    for (QWidget *target : std::initializer_list<QWidget *>{page.标题标签, page.信息标签, &w}) {
        QTest::mousePress(target, Qt::RightButton, {}, QPoint(5, 5));
        QTRY_VERIFY(w.mainMenu().menu->isVisible());
        w.mainMenu().menu->hide();
    }
    QTest::mouseMove(w.frame().logo图片框, QPoint(4, 4));
    QTRY_VERIFY(w.mainMenu().menu->isVisible());
    QCOMPARE(w.mainMenu().menu->pos(), QPoint(w.x() + 8, w.y() + 46));
    w.mainMenu().menu->hide();

    QTest::mousePress(w.searchControls().官网透明标签, Qt::LeftButton, {}, QPoint(5, 5));
    w.resultMenu().actionVisitMakerSite->trigger();
    QCOMPARE(urls.opened, (QList<QUrl>{QUrl("https://maker.example/"),
                                       QUrl("https://maker.example/")}));
}

// Only the window and the named labels pop the main menu up, and only the window's own
// area moves it: a press a control does not take must not reach the window's handling.
void MainWindowTest::unboundPressesOnControlsAreIgnored()
{
    MainWindow &w = *m_window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const SearchPageControls &page = w.searchControls();
    page.上一页按钮->show();
    page.下一页按钮->show();
    for (QWidget *button : std::initializer_list<QWidget *>{
             w.frame().搜索标签按钮, w.frame().播放标签按钮, w.frame().直播标签按钮, w.frame().影音标签按钮, w.frame().最小化按钮,
             w.frame().最大化按钮, w.frame().关闭按钮, page.搜索按钮, page.上一页按钮, page.下一页按钮}) {
        QTest::mousePress(button, Qt::RightButton, {}, QPoint(3, 3));
        QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(3, 3));
        QVERIFY2(!w.mainMenu().menu->isVisible(), qPrintable(button->objectName()));
    }

    // A drag: press, move by (40, 30), release. On the window's own area it moves the
    // window; on the two labels it does nothing.
    const auto drag = [&w](QWidget *from) {
        const QPoint start = w.pos();
        const QPoint at(5, 5);
        QTest::mousePress(from, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 30)),
                         from->mapToGlobal(QPointF(at + QPoint(40, 30))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(from, &move);
        QTest::mouseRelease(from, Qt::LeftButton, {}, at + QPoint(40, 30));
        return w.pos() - start;
    };
    QCOMPARE(drag(page.欢迎标签), QPoint(0, 0));
    QCOMPARE(drag(page.信息标签), QPoint(0, 0));
    QCOMPARE(drag(&w), QPoint(40, 30));
}

void MainWindowTest::aboutItemsReturnOnceTheWindowIsClosed()
{
    MainWindow &w = *m_window;
    w.show();
    for (QAction *item : {w.mainMenu().actionAbout, w.resultMenu().actionAboutSoftware, w.playerMenu().actionAboutPlayer}) {
        QPointer<AboutWindow> shown;
        bool closedByUs = false;
        QTimer::singleShot(0, &w, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *about = qobject_cast<AboutWindow *>(top); about && about->isVisible())
                    shown = about;
            for (AboutWindow *owned : w.findChildren<AboutWindow *>())
                if (owned->isVisible())
                    shown = owned;
            if (shown)
                closedByUs = shown->close();
        });
        item->trigger();  // runs until the window is closed
        QVERIFY2(closedByUs, qPrintable(item->text()));
        QVERIFY(shown.isNull());
    }
}

void MainWindowTest::aboutWindowTexts()
{
    MainWindow &w = *m_window;
    w.show();
    AboutWindow *about = w.showAboutWindow(false);
    QCOMPARE(about->windowTitle(), QStringLiteral("关于岚星全能搜"));
    QCOMPARE(about->size(), QSize(408, 282));
    QCOMPARE(about->透明标签14->text(), QStringLiteral("岚星全能搜\nv2.6"));
    QCOMPARE(about->透明标签22->text(), QStringLiteral("单击这里下载最新版本"));
    QVERIFY(about->透明标签22->font().underline());
    QVERIFY(about->版权透明标签->text().contains(QString::number(QDate::currentDate().year())));
    QCOMPARE(about->版权透明标签->geometry(), QRect(-8, 229, 408, 24));
    QPointer<AboutWindow> guard(about);
    about->close();
    QTRY_VERIFY(guard.isNull());

    AboutWindow *fromPlayer = w.showAboutWindow(true);
    QCOMPARE(fromPlayer->parentWidget(), &w);
    QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
    fromPlayer->close();
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);  // wider than 813
}

void MainWindowTest::startUpListsFromTheMakersHost()
{
    httplib::Server maker;
    maker.Get("/soft/btseeker/yqdz.asp", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("x*a.test*b.test:81*c.test*d.test*tail", "text/plain");
    });
    maker.Get("/soft/btseeker/bftd.asp", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("*one*two*", "text/plain");
    });
    const int port = maker.bind_to_any_port("127.0.0.1");
    QVERIFY(port > 0);
    std::thread server([&maker] { maker.listen_after_bind(); });
    struct Stop {
        httplib::Server &s;
        std::thread &t;
        ~Stop() { s.stop(); t.join(); }
    } stop{maker, server};

    btseeker::config::Settings settings = offlineSettings();
    settings.makerHost = "127.0.0.1:" + std::to_string(port);
    settings.tvHost = "tv.test";
    MainWindow w(settings);
    const WebPages *pages = bindWebPages(w, nullptr);
    QSignalSpy hosts(&w, &MainWindow::sourceHostsLoaded);
    QSignalSpy channels(&w, &MainWindow::playChannelsLoaded);
    QVERIFY(!w.sourceHostsReady());
    QVERIFY(hosts.wait(10000));
    QVERIFY(w.sourceHostsReady());
    QCOMPARE(w.sourceHosts(),
             (std::vector<std::string>{"a.test", "b.test:81", "c.test", "d.test"}));
    QVERIFY(w.playChannels().empty());  // fetched at first activation

    w.show();
    QVERIFY(channels.wait(10000));
    QCOMPARE(w.playChannels(), (std::vector<std::string>{"", "one", "two"}));
    QCOMPARE(pages->tvMakerPageAddress(), QString("http://%1/tv/index.html")
                                              .arg(QString::fromStdString(settings.makerHost)));
    QCOMPARE(pages->tvPlayerPageAddress(), QStringLiteral("http://tv.test/tv/player.htm"));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
