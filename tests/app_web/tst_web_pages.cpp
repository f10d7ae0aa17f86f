// The TV, network-video and web-play pages of the main window with the real browser
// engine, against the local world's pages (which all try to open pop-ups).

#include "app/widgets/flat_button.h"
#include "app/frame/main_window.h"
#include "app/web/web_pages.h"
#include "web/browser_engine_view.h"
#include "web/browser_view.h"
#include "web/popup_interceptor_view.h"
#include "web/web_engine_setup_view.h"
#include "world/world_launcher.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <unistd.h>

#include <memory>
#include <optional>

using btseeker::web::BrowserView;
using btseeker::world::WorldProcess;

namespace {

constexpr int kLoadTimeoutMs = 30000;  // the first page also starts the engine

// The parent of every process, by pid, with the command names.
struct ProcessTable {
    QHash<QString, QString> parent;
    QHash<QString, QString> command;
};

ProcessTable processTable()
{
    ProcessTable table;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // "PID (COMM) STATE PPID ..."; COMM is cut to 15 bytes.
        const int open = line.indexOf(QLatin1Char('('));
        const int close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        if (open < 0 || close < open || rest.size() < 2)
            continue;
        table.command.insert(pid, line.mid(open + 1, close - open - 1));
        table.parent.insert(pid, rest[1]);
    }
    return table;
}

// Processes below this one (its renderers are the engine's zygote's children) that
// are the browser engine's helper program.
int engineProcessCount()
{
    const ProcessTable table = processTable();
    const QString self = QString::number(getpid());
    int count = 0;
    for (auto it = table.command.cbegin(); it != table.command.cend(); ++it) {
        if (!it.value().startsWith(QLatin1String("QtWebEngine")))
            continue;
        QString ancestor = table.parent.value(it.key());
        for (int depth = 0; depth < 8 && !ancestor.isEmpty() && ancestor != self; ++depth)
            ancestor = table.parent.value(ancestor);
        count += ancestor == self ? 1 : 0;
    }
    return count;
}

bool engineLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngineCore");
}

// The value of a script in the browser's page; nothing when no answer came in time. An
// answer that comes later finds only the shared slot, not this frame.
std::optional<QVariant> evaluate(BrowserView *browser, const QString &script,
                                 int timeoutMs = 5000)
{
    struct Answer {
        std::optional<QVariant> value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    browser->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->value)
        loop.exec();
    return answer->value;
}

// A user's click on the element with the id (a real mouse click, so the page sees a
// user gesture). False when the element was not found.
bool clickElement(BrowserView *browser, const QString &id)
{
    const auto centre = evaluate(
        browser, QStringLiteral("(function () { var r = document.getElementById('%1')"
                                ".getBoundingClientRect();"
                                " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                     .arg(id));
    const QVariantList xy = centre.value_or(QVariant()).toList();
    if (xy.size() != 2)
        return false;
    const QPoint point(xy[0].toInt(), xy[1].toInt());
    QWidget *target = browser->childAt(point);
    if (!target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(browser, point));
    return true;
}

// Resident memory of a process and of every process below it (the browser engine's
// helpers and renderers), KiB.
long residentKiB(const QString &pid)
{
    long total = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                total += line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &child : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const QStringList rest = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2)
                                     .split(QLatin1Char(' '));
        if (rest.size() > 1 && rest[1] == pid)
            total += residentKiB(child);
    }
    return total;
}

int visibleTopLevelWindows()
{
    int count = 0;
    for (const QWindow *window : QGuiApplication::topLevelWindows())
        count += window->isVisible() ? 1 : 0;
    return count;
}

// Receives whatever would be handed to the desktop's programs.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    DesktopRecorder()
    {
        for (const QString &scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopRecorder() override
    {
        for (const QString &scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }

private:
    static QStringList schemes()
    {
        return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("magnet"),
                QStringLiteral("mailto")};
    }
};

}  // namespace

class WebPagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noBrowserEngineUntilAWebPageIsShown();
    void tvAndVideoPagesReloadOnlyWhenTheAddressChanged();
    void bannerHidesOneSecondAfterTheLoad_data();
    void bannerHidesOneSecondAfterTheLoad();
    void popUpsAreCaughtAndDroppedAtTheNextLoad();
    void aPopUpFloodCostsAFewCopiesAndNoMemory();
    void anAddressOfAnotherSchemeLeavesTheBrowserBlank();
    void webPlayOfAResult_data();
    void webPlayOfAResult();
    void closingTheWebPlay();
    void pagesZeroAndOneHideEveryWebControl();
    void aHiddenPageRestsAndComesBackWhenShown();
    void aWebPlayRestsWhenLeftUnlessKeptPlaying();
    void closingJustAfterLeavingAPlayingPage();

private:
    int hits(const QString &path) const;
    // Waits for the browser's next page-loaded notification after `before` of them.
    static bool waitForLoads(QSignalSpy &spy, int count);
    void startWebPlayAndWait(const std::string &link);

    std::optional<WorldProcess> m_world;
    std::unique_ptr<MainWindow> m_window;
    WebPages *m_pages = nullptr;
};

void WebPagesTest::initTestCase()
{
    m_world = WorldProcess::start();
    QVERIFY2(m_world, "the local world did not start");
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")))
                previous(type, context, message);
        });
}

void WebPagesTest::init()
{
    btseeker::config::Settings settings;
    settings.makerHost = m_world->hostPort();
    settings.tvHost = m_world->hostPort();
    m_window = std::make_unique<MainWindow>(settings);
    m_pages = bindWebPages(*m_window, nullptr);
    QVERIFY(m_pages);
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->firstActivationDone(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->playChannels().empty(), 10000);
}

void WebPagesTest::cleanup()
{
    m_window.reset();
    m_world->setFault("tv", "normal");
}

int WebPagesTest::hits(const QString &path) const
{
    const auto body = m_world->get("/_world/tv/hits?path=" + path.toStdString());
    return body ? std::stoi(*body) : -1;
}

bool WebPagesTest::waitForLoads(QSignalSpy &spy, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (spy.count() < count && clock.elapsed() < kLoadTimeoutMs)
        spy.wait(kLoadTimeoutMs - int(clock.elapsed()));
    return spy.count() >= count;
}

void WebPagesTest::startWebPlayAndWait(const std::string &link)
{
    QSignalSpy loaded(m_window->webControls().播放互联网浏览器, &BrowserView::loadFinished);
    m_pages->startWebPlay(link);
    QVERIFY(waitForLoads(loaded, 1));
}

void WebPagesTest::noBrowserEngineUntilAWebPageIsShown()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    w.showPlayerPage();
    w.showSearchPage();
    w.frame().高级选择夹1->setCurrentIndex(MainWindow::WebPlayPage);  // empty web play
    w.frame().高级选择夹1->setCurrentIndex(MainWindow::SearchPage);
    QCoreApplication::sendPostedEvents();  // anything the page switches queued has run
    QCoreApplication::processEvents();
    QVERIFY(!btseeker::web::browserEngineLoaded());
    QVERIFY(!engineLibraryMapped());
    QCOMPARE(engineProcessCount(), 0);
    QVERIFY(!web.播放互联网浏览器->hasEngine());

    QSignalSpy loaded(web.互联网浏览器1, &BrowserView::loadFinished);
    w.showTvPage();
    QVERIFY(waitForLoads(loaded, 1));
    QVERIFY(btseeker::web::browserEngineLoaded());
    QTRY_VERIFY_WITH_TIMEOUT(engineProcessCount() > 0, 10000);
    QVERIFY(web.互联网浏览器1->hasEngine());
    QVERIFY(!web.影音互联网浏览器->hasEngine());
}

void WebPagesTest::tvAndVideoPagesReloadOnlyWhenTheAddressChanged()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    QSignalSpy tvLoads(web.互联网浏览器1, &BrowserView::loadFinished);
    QSignalSpy videoLoads(web.影音互联网浏览器, &BrowserView::loadFinished);
    const int tvHits = hits(QStringLiteral("/tv/index.html"));
    const int videoHits = hits(QStringLiteral("/tv/player.htm"));

    w.showTvPage();
    QVERIFY(web.电视loge标签->isVisible());
    QCOMPARE(web.电视loge标签->size(), QSize(w.width(), w.frame().高级选择夹1->height()));
    QVERIFY(waitForLoads(tvLoads, 1));
    QCOMPARE(web.互联网浏览器1->address(), m_pages->tvMakerPageAddress());
    QTRY_VERIFY_WITH_TIMEOUT(!web.电视loge标签->isVisible(), 5000);

    w.showVideoPage();
    QVERIFY(web.电视loge标签->isVisible());
    QCOMPARE(web.影音互联网浏览器->geometry(),
             QRect(0, 1, w.frame().高级选择夹1->width(), w.frame().高级选择夹1->height()));
    QVERIFY(waitForLoads(videoLoads, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!web.电视loge标签->isVisible(), 5000);

    // Back and forth with both addresses unchanged: no banner, no request. Whether a
    // page reloads is decided as the tab is shown, so nothing is asked of either browser.
    QSignalSpy tvNavigations(web.互联网浏览器1, &BrowserView::navigationRequested);
    QSignalSpy videoNavigations(web.影音互联网浏览器, &BrowserView::navigationRequested);
    for (int round = 0; round < 2; ++round) {
        w.showTvPage();
        QVERIFY(!web.电视loge标签->isVisible());
        QVERIFY(web.互联网浏览器1->isVisible());
        w.showVideoPage();
        QVERIFY(!web.电视loge标签->isVisible());
        QVERIFY(web.影音互联网浏览器->isVisible());
    }
    QCOMPARE(tvNavigations.count(), 0);
    QCOMPARE(videoNavigations.count(), 0);
    QCOMPARE(tvLoads.count(), 1);
    QCOMPARE(videoLoads.count(), 1);
    QCOMPARE(hits(QStringLiteral("/tv/index.html")), tvHits + 1);
    QCOMPARE(hits(QStringLiteral("/tv/player.htm")), videoHits + 1);

    // A link followed inside the TV page changes its address: the tab reloads the page.
    w.showTvPage();
    QTRY_VERIFY_WITH_TIMEOUT(!web.电视loge标签->isVisible(), 5000);
    web.互联网浏览器1->runJavaScript(QStringLiteral("location.href = '/tv/index.html?ch=3';"));
    QVERIFY(waitForLoads(tvLoads, 2));
    QVERIFY(web.互联网浏览器1->address().endsWith(QLatin1String("?ch=3")));
    w.showVideoPage();
    QVERIFY(!web.电视loge标签->isVisible());
    w.showTvPage();
    QVERIFY(web.电视loge标签->isVisible());
    QCOMPARE(web.互联网浏览器1->address(), m_pages->tvMakerPageAddress());
    QVERIFY(waitForLoads(tvLoads, 3));
    QCOMPARE(hits(QStringLiteral("/tv/index.html")), tvHits + 3);
    QCOMPARE(videoLoads.count(), 1);
}

void WebPagesTest::bannerHidesOneSecondAfterTheLoad_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("page") << QStringLiteral("normal");
    QTest::newRow("unreachable page") << QStringLiteral("refuse");
}

void WebPagesTest::bannerHidesOneSecondAfterTheLoad()
{
    QFETCH(QString, fault);
    QVERIFY(m_world->setFault("tv", fault.toStdString()));
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    QElapsedTimer sinceLoad;
    connect(web.互联网浏览器1, &BrowserView::loadFinished, this, [&sinceLoad] { sinceLoad.start(); });
    QSignalSpy loaded(web.互联网浏览器1, &BrowserView::loadFinished);
    w.showTvPage();
    QCOMPARE(web.互联网浏览器1->geometry(),
             QRect(-9, 1, w.frame().高级选择夹1->width() + 35, w.frame().高级选择夹1->height()));
    QVERIFY(web.电视直播标签->isVisible());
    QCOMPARE(web.电视直播标签->width(), w.width());
    QVERIFY(waitForLoads(loaded, 1));
    QVERIFY(web.电视loge标签->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!web.电视loge标签->isVisible(), 5000);
    QVERIFY2(sinceLoad.elapsed() >= 900, qPrintable(QString::number(sinceLoad.elapsed())));
    QVERIFY(!web.时钟3->isActive());
    QCOMPARE(web.时钟3->interval(), 0);
}

void WebPagesTest::popUpsAreCaughtAndDroppedAtTheNextLoad()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    btseeker::web::PopupInterceptorView *interceptor = web.拦截互联网浏览器母体;
    DesktopRecorder desktop;
    const int adHits = hits(QStringLiteral("/tv/ad.htm"));
    QSignalSpy tvLoads(web.互联网浏览器1, &BrowserView::loadFinished);
    w.showTvPage();
    QVERIFY(waitForLoads(tvLoads, 1));
    const int windows = visibleTopLevelWindows();

    // The page's own window.open a moment after loading, then its link and its button.
    QTRY_VERIFY_WITH_TIMEOUT(interceptor->interceptedCount() == 1, 5000);
    QVERIFY(clickElement(web.互联网浏览器1, QStringLiteral("ad-link")));
    QVERIFY(clickElement(web.互联网浏览器1, QStringLiteral("ad-button")));
    QTRY_COMPARE_WITH_TIMEOUT(interceptor->interceptedCount(), 3, 5000);
    QList<QPointer<QObject>> copies;
    for (QObject *copy : interceptor->interceptedPopups()) {
        QCOMPARE(copy->parent(), interceptor);
        copies << copy;
    }
    // A copy refuses its navigations while it lives; once every copy is gone, nothing
    // can load the advertisement any more.
    for (const QPointer<QObject> &copy : copies)
        QTRY_VERIFY_WITH_TIMEOUT(!copy, 5000);
    QCOMPARE(hits(QStringLiteral("/tv/ad.htm")), adHits);

    // The next page-loaded notification (of another page browser) drops them.
    int countAtLoad = -1;
    connect(web.影音互联网浏览器, &BrowserView::loadFinished, this,
            [&] { countAtLoad = interceptor->interceptedCount(); });
    QSignalSpy videoLoads(web.影音互联网浏览器, &BrowserView::loadFinished);
    w.showVideoPage();
    QVERIFY(waitForLoads(videoLoads, 1));
    QCOMPARE(countAtLoad, 0);
    for (const QPointer<QObject> &copy : copies)
        QTRY_VERIFY_WITH_TIMEOUT(!copy, 2000);

    // A link to another program's address goes nowhere.
    w.showTvPage();
    QSignalSpy tvAddress(web.互联网浏览器1, &BrowserView::addressChanged);
    evaluate(web.互联网浏览器1,
             QStringLiteral("document.getElementById('magnet-link').addEventListener("
                            "'click', function () { window.magnetClicked = true; })"));
    QVERIFY(clickElement(web.互联网浏览器1, QStringLiteral("magnet-link")));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(web.互联网浏览器1, QStringLiteral("window.magnetClicked"))
                                 .value_or(QVariant())
                                 .toBool(),
                             5000);
    // The click's navigation was asked for as the click was handled, and the frame's
    // navigations are decided in order: once a reload asked for after it has loaded,
    // the click's navigation has been refused.
    QSignalSpy reloads(web.互联网浏览器1, &BrowserView::loadFinished);
    web.互联网浏览器1->runJavaScript(QStringLiteral("location.reload();"));
    QVERIFY(waitForLoads(reloads, 1));
    QCOMPARE(tvAddress.count(), 0);
    QCOMPARE(web.互联网浏览器1->address(), m_pages->tvMakerPageAddress());

    QCOMPARE(visibleTopLevelWindows(), windows);
    QVERIFY2(desktop.opened.isEmpty(), qPrintable(desktop.opened.value(0).toString()));
    QCOMPARE(hits(QStringLiteral("/tv/ad.htm")), adHits);
}

void WebPagesTest::aPopUpFloodCostsAFewCopiesAndNoMemory()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    btseeker::web::PopupInterceptorView *interceptor = web.拦截互联网浏览器母体;
    BrowserView *browser = web.互联网浏览器1;
    QSignalSpy loaded(browser, &BrowserView::loadFinished);
    w.showTvPage();
    QVERIFY(waitForLoads(loaded, 1));
    // A few hundred attempts show the growth a copy (or an engine page) per attempt costs,
    // half a megabyte and more each.
    browser->navigate(QString::fromStdString(m_world->baseUrl() + "/tv/flood.htm?n=400"));
    QVERIFY(waitForLoads(loaded, 2));
    int mostAlive = 0;
    connect(interceptor, &btseeker::web::PopupInterceptorView::popupIntercepted, this,
            [&] { mostAlive = std::max(mostAlive, int(interceptor->interceptedPopups().size())); });
    const QString self = QString::number(getpid());
    const long before = residentKiB(self);

    // The page leaves for another address once its last attempt is made.
    QElapsedTimer clock;
    clock.start();
    evaluate(browser, QStringLiteral("window.startFlood()"));
    QTRY_VERIFY_WITH_TIMEOUT(browser->address().contains(QLatin1String("flood-done")), 240000);
    const long after = residentKiB(self);
    qInfo("400 pop-up attempts in %lld ms: %d intercepted, at most %d copies alive,"
          " resident %ld -> %ld KiB",
          clock.elapsed(), interceptor->interceptedCount(), mostAlive, before, after);
    // The page's last load dropped the count; what was alive on the way is known.
    QVERIFY(mostAlive > 0);
    QVERIFY(mostAlive <= btseeker::web::PopupInterceptorView::kMaxLiveCopies);
    QVERIFY2(after - before <= 50 * 1024, qPrintable(QString::number(after - before)));
    QCOMPARE(visibleTopLevelWindows(), 1);
}

void WebPagesTest::anAddressOfAnotherSchemeLeavesTheBrowserBlank()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    BrowserView *browser = web.播放互联网浏览器;
    startWebPlayAndWait("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    QVERIFY(browser->hasEngine());
    // A play channel naming a script instead of a web player.
    QSignalSpy loaded(browser, &BrowserView::loadFinished);
    browser->navigate(QStringLiteral("javascript:document.write('JSRAN')"));
    QCOMPARE(browser->address(), BrowserView::blankAddress());
    QVERIFY(!m_pages->webPlayActive());
    QVERIFY(waitForLoads(loaded, 1));
    // The refused address never reached the engine; the page read below is the blank one.
    const QString shown = evaluate(browser, QStringLiteral("document.documentElement.outerHTML"))
                              .value_or(QVariant())
                              .toString();
    QVERIFY2(!shown.contains(QLatin1String("JSRAN")), qPrintable(shown));
    QCOMPARE(evaluate(browser, QStringLiteral("location.href")).value_or(QVariant()).toString(),
             QStringLiteral("about:blank"));
}

void WebPagesTest::webPlayOfAResult_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("hash");
    QTest::newRow("magnet link") << "magnet:?xt=urn:btih:8A4C3A5E2B7F9D10C4E6A8B0D2F4A6C8E0B2D4F6"
                                 << "8A4C3A5E2B7F9D10C4E6A8B0D2F4A6C8E0B2D4F6";
    QTest::newRow("no colon") << "9F8E7D6C5B4A39281706F5E4D3C2B1A098765432"
                              << "9F8E7D6C5B4A39281706F5E4D3C2B1A098765432";
    QTest::newRow("trackers after the hash")
        << "magnet:?xt=urn:btih:8A4C3A5E2B7F9D10C4E6A8B0D2F4A6C8E0B2D4F6&dn=a:b"
           "&tr=udp://tracker.test:1337/announce"
        << "8A4C3A5E2B7F9D10C4E6A8B0D2F4A6C8E0B2D4F6";
}

void WebPagesTest::webPlayOfAResult()
{
    QFETCH(QString, link);
    QFETCH(QString, hash);
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    const QString channel = QString::fromStdString(w.playChannels().front());
    QCOMPARE(m_pages->webPlayChannel(), 0);

    startWebPlayAndWait(link.toStdString());
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::WebPlayPage));
    QCOMPARE(web.播放互联网浏览器->address(), channel + hash);
    QCOMPARE(m_pages->webPlayAddress(), channel + hash);
    QVERIFY(m_pages->webPlayActive());
    QCOMPARE(m_pages->webPlayChannel(), 1);
    QVERIFY(web.网络播放标签->isVisible());
    QVERIFY(web.播放互联网浏览器->isVisible());
    QVERIFY(web.关闭按钮1->isVisible());
    QCOMPARE(web.网络播放标签->x() + web.网络播放标签->width(), w.width());
    QCOMPARE(web.关闭按钮1->pos(), QPoint(w.width() - 18, 47));
    QCOMPARE(web.播放互联网浏览器->geometry(),
             QRect(0, 1, w.frame().高级选择夹1->width(), w.frame().高级选择夹1->height()));
    // The player covers the page's loading text.
    QWidget *onTop = w.frame().webPlayPageWidget->childAt(web.在线播放logo标签->geometry().center());
    QVERIFY(onTop && web.播放互联网浏览器->isAncestorOf(onTop));
    QCOMPARE(evaluate(web.播放互联网浏览器, QStringLiteral("document.getElementById('hash').textContent"))
                 .value_or(QVariant())
                 .toString(),
             hash);
    // The web player plays its video.
    const QString playing = QStringLiteral(
        "(function () { var v = document.getElementById('video');"
        " return !v.error && v.readyState >= 2 && v.currentTime > 0.2; })()");
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(web.播放互联网浏览器, playing).value_or(false).toBool(),
                             15000);
}

void WebPagesTest::closingTheWebPlay()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    startWebPlayAndWait("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    w.showTvPage();
    QVERIFY(!web.网络播放标签->isVisible());
    QVERIFY(!web.关闭按钮1->isVisible());
    w.showSearchPage();
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::WebPlayPage));  // still playing
    QVERIFY(web.网络播放标签->isVisible());

    QTest::mouseClick(web.关闭按钮1, Qt::LeftButton);
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
    QVERIFY(web.播放互联网浏览器->isHidden());
    QCOMPARE(web.播放互联网浏览器->address(), BrowserView::blankAddress());
    QVERIFY(!m_pages->webPlayActive());
    QCOMPARE(m_pages->webPlayChannel(), 1);
    // The page is unloaded: its video no longer exists.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(web.播放互联网浏览器, QStringLiteral("document.getElementById('video') === null"))
            .value_or(false)
            .toBool(),
        true, 5000);
    w.showTvPage();
    w.showSearchPage();
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));

    // The next web play shows its header again.
    startWebPlayAndWait("0123456789ABCDEF0123456789ABCDEF01234567");
    QVERIFY(web.网络播放标签->isVisible());
    QVERIFY(web.播放互联网浏览器->isVisible());
}

void WebPagesTest::pagesZeroAndOneHideEveryWebControl()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    startWebPlayAndWait("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    QSignalSpy tvLoads(web.互联网浏览器1, &BrowserView::loadFinished);
    for (int page : {int(MainWindow::SearchPage), int(MainWindow::PlayerPage)}) {
        w.showTvPage();  // the banner and the TV header are up
        w.frame().高级选择夹1->setCurrentIndex(page);
        for (QWidget *control : std::initializer_list<QWidget *>{
                 web.电视loge标签, web.电视直播标签, web.网络影音标签, web.网络播放标签, web.关闭按钮1,
                 web.互联网浏览器1, web.影音互联网浏览器, web.播放互联网浏览器})
            QVERIFY2(control->isHidden(), qPrintable(control->objectName()));
        if (page == MainWindow::SearchPage)
            QCOMPARE(w.focusWidget(), w.searchControls().搜索框);
    }
    QVERIFY(m_pages->webPlayActive());
    QVERIFY(waitForLoads(tvLoads, 1));
}

namespace {

const QString kVideoTime =
    QStringLiteral("(function () { var v = document.getElementById('video');"
                   " return v && !v.error && v.readyState >= 2 ? v.currentTime : -1; })()");

double videoTime(BrowserView *browser)
{
    return evaluate(browser, kVideoTime).value_or(-1).toDouble();
}

}  // namespace

// Left, a page is frozen at once; shown again soon, it goes on where it was without a
// reload. Left for longer, it is discarded (its renderer process ends) and comes back
// as on a first visit: the banner, a fresh load, the video playing again.
void WebPagesTest::aHiddenPageRestsAndComesBackWhenShown()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    BrowserView *tv = web.互联网浏览器1;
    tv->setDiscardDelay(500);
    QSignalSpy tvLoads(tv, &BrowserView::loadFinished);
    w.showTvPage();
    QVERIFY(waitForLoads(tvLoads, 1));
    QTRY_VERIFY_WITH_TIMEOUT(videoTime(tv) > 0.2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!web.电视loge标签->isVisible(), 5000);
    const int processesPlaying = engineProcessCount();
    // The document the first load made; a reload makes another.
    const QString sameDocument = QStringLiteral("window.firstDocument === true");
    evaluate(tv, QStringLiteral("window.firstDocument = true"));

    w.showSearchPage();
    QTRY_VERIFY_WITH_TIMEOUT(tv->frozen(), 5000);
    w.showTvPage();
    QVERIFY(!tv->frozen());
    QVERIFY(!web.电视loge标签->isVisible());
    QVERIFY(evaluate(tv, sameDocument).value_or(false).toBool());
    const double resumedAt = videoTime(tv);
    QVERIFY(resumedAt > 0.2);
    QTRY_VERIFY_WITH_TIMEOUT(videoTime(tv) > resumedAt + 0.2, 10000);
    QCOMPARE(tvLoads.count(), 1);

    w.showPlayerPage();
    QTRY_VERIFY_WITH_TIMEOUT(tv->discarded(), 10000);
    QVERIFY(!tv->hasEngine());  // its view is released, only the address is kept
    // Its renderer process ends; the engine's own helpers stay.
    QTRY_VERIFY_WITH_TIMEOUT(engineProcessCount() < processesPlaying, 10000);
    w.showTvPage();
    QVERIFY(!tv->discarded());
    QVERIFY(web.电视loge标签->isVisible());
    QVERIFY(waitForLoads(tvLoads, 2));
    QCOMPARE(tv->address(), m_pages->tvMakerPageAddress());
    QVERIFY(!evaluate(tv, sameDocument).value_or(true).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(videoTime(tv) > 0.2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!web.电视loge标签->isVisible(), 5000);
}

// The web player rests like the others once its page is left, unless the header's
// "离开本页后继续播放" is checked: then its video plays on while another page is shown.
void WebPagesTest::aWebPlayRestsWhenLeftUnlessKeptPlaying()
{
    MainWindow &w = *m_window;
    const WebPageControls &web = w.webControls();
    BrowserView *player = web.播放互联网浏览器;
    startWebPlayAndWait("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    QTRY_VERIFY_WITH_TIMEOUT(videoTime(player) > 0.2, 15000);
    w.showPlayerPage();
    QTRY_VERIFY_WITH_TIMEOUT(player->frozen(), 5000);
    w.showSearchPage();  // back to the web play
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::WebPlayPage));
    QVERIFY(!player->frozen());

    auto *keep = web.网络播放标签->findChild<QAction *>(QStringLiteral("keepWebPlayRunning"));
    QVERIFY(keep);
    QVERIFY(web.网络播放标签->actions().contains(keep));
    keep->setChecked(true);
    w.showPlayerPage();
    QCoreApplication::sendPostedEvents();  // where a rest would have been queued
    QVERIFY(!player->frozen());
    const double leftAt = videoTime(player);

    QTRY_VERIFY_WITH_TIMEOUT(videoTime(player) > leftAt + 0.2, 10000);
    keep->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(player->frozen(), 5000);
}

// The window may close while the page it just left is being frozen: the freeze's
// answer then comes from inside the page's own destruction and must find nothing to do
// (UBSan's run sees a view used while it is torn down).
void WebPagesTest::closingJustAfterLeavingAPlayingPage()
{
    MainWindow &w = *m_window;
    BrowserView *tv = w.webControls().互联网浏览器1;
    QSignalSpy tvLoads(tv, &BrowserView::loadFinished);
    w.showTvPage();
    QVERIFY(waitForLoads(tvLoads, 1));
    QTRY_VERIFY_WITH_TIMEOUT(videoTime(tv) > 0.2, 15000);
    w.showSearchPage();
    QCoreApplication::sendPostedEvents();  // the rest is asked for; the page has not answered
    m_window.reset();
}

// The engine's sandbox rule is the program's: off for root only, set before the
// application object exists.
int main(int argc, char **argv)
{
    // Chromium's error lines (no D-Bus here, and so on) would drown the test log.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    btseeker::web::prepareBrowserEngineSandbox();
    QApplication application(argc, argv);
    WebPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_pages.moc"
