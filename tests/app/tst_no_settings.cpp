// The whole desktop program started with no settings file at all: no host is set, so
// nothing may leave the machine, and every page that needs a host says which setting
// to set. The program runs in this process (runDesktopApplication, as main calls it);
// the checks run inside its event loop. Every name look-up and every Internet-family
// connect() of the process goes through the hooks below, which libcurl, Qt and the
// browser engine all reach through the dynamic linker.

#include "app/app_main.h"
#include "app/desktop/update_checker.h"
#include "app/frame/frame_controls.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/search/search_page_controls.h"
#include "app/web/web_page_controls.h"
#include "app/web/web_pages.h"
#include "app/widgets/flat_button.h"
#include "support/temp_folder.h"
#include "web/browser_engine_view.h"
#include "web/browser_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

std::atomic<int> g_internetConnects{0};
std::mutex g_namesMutex;
QStringList g_lookedUpNames;

}  // namespace

extern "C" int connect(int fd, const sockaddr *address, socklen_t length)
{
    using Connect = int (*)(int, const sockaddr *, socklen_t);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    if (address && (address->sa_family == AF_INET || address->sa_family == AF_INET6))
        ++g_internetConnects;
    return real(fd, address, length);
}

extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints,
                           addrinfo **result)
{
    using GetAddrInfo = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto real = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    {
        std::lock_guard lock(g_namesMutex);
        g_lookedUpNames << QString::fromUtf8(node ? node : "(null)");
    }
    return real(node, service, hints, result);
}

namespace {

// The hooks see this process's own calls: one look-up and one refused connect.
bool hooksSeeCalls()
{
    addrinfo *found = nullptr;
    if (::getaddrinfo("localhost", nullptr, nullptr, &found) == 0)
        freeaddrinfo(found);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(1);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr *>(&loopback), sizeof loopback);
    ::close(fd);
    const bool seen = g_internetConnects == 1 && g_lookedUpNames.size() == 1;
    g_internetConnects = 0;
    g_lookedUpNames.clear();
    return seen;
}

MainWindow *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget))
            return window;
    return nullptr;
}

class NoSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void searchSaysTheMakerHostIsNotSet();
    void webPagesSayWhichHostIsNotSet_data();
    void webPagesSayWhichHostIsNotSet();
    void webPlaySaysThereIsNoChannel();
    void nothingLeftTheMachine();

private:
    MainWindow *m_window = nullptr;
    bool m_channelsLoaded = false;
    bool m_updateCheckDone = false;
};

void NoSettingsTest::initTestCase()
{
    m_window = mainWindow();
    QVERIFY(m_window);
    connect(m_window, &MainWindow::playChannelsLoaded, this, [this] { m_channelsLoaded = true; });
    auto *checker = m_window->findChild<UpdateChecker *>();
    QVERIFY(checker);
    connect(checker, &UpdateChecker::automaticCheckFinished, this,
            [this] { m_updateCheckDone = true; });
    // Everything the start-up asks for has been tried once these have come.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->sourceHostsReady(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_channelsLoaded, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_updateCheckDone, 10000);
}

void NoSettingsTest::searchSaysTheMakerHostIsNotSet()
{
    SearchPageControls &search = m_window->searchControls();
    QTest::keyClicks(search.搜索框, QStringLiteral("1080p"));
    QTest::keyClick(search.搜索框, Qt::Key_Return);
    QTRY_VERIFY(search.标题标签->text().contains(QLatin1String("[hosts]")));
    QVERIFY2(search.标题标签->text().contains(QLatin1String("maker")),
             qPrintable(search.标题标签->text()));
}

void NoSettingsTest::webPagesSayWhichHostIsNotSet_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("setting");
    QTest::newRow("TV page") << int(MainWindow::TvPage) << QStringLiteral("maker");
    QTest::newRow("network-video page") << int(MainWindow::VideoPage) << QStringLiteral("tv");
}

void NoSettingsTest::webPagesSayWhichHostIsNotSet()
{
    QFETCH(int, page);
    QFETCH(QString, setting);
    WebPageControls &web = m_window->webControls();
    const bool tv = page == MainWindow::TvPage;
    FlatButton *button = tv ? m_window->frame().直播标签按钮 : m_window->frame().影音标签按钮;
    QLabel *notice = tv ? web.tvHostNotice : web.videoHostNotice;
    btseeker::web::BrowserView *browser = tv ? web.互联网浏览器1 : web.影音互联网浏览器;

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_window->frame().高级选择夹1->currentIndex(), page);
    QTRY_VERIFY(notice->isVisible());
    QVERIFY2(notice->text().contains(QLatin1String("[hosts]"))
                 && notice->text().contains(QLatin1Char(' ') + setting),
             qPrintable(notice->text()));
    QCOMPARE(notice->size(), notice->parentWidget()->size());
    QVERIFY(!browser->isVisible());
    const QString address = browser->address();  // never navigated to a page
    QVERIFY2(address.isEmpty() || btseeker::web::BrowserView::isBlankAddress(address),
             qPrintable(address));
    QVERIFY(!web.电视loge标签->isVisible());  // no page is loading
}

void NoSettingsTest::webPlaySaysThereIsNoChannel()
{
    auto *pages = m_window->findChild<WebPages *>();
    QVERIFY(pages);
    QTabWidget *tabs = m_window->frame().高级选择夹1;
    const int pageBefore = tabs->currentIndex();
    QList<MessageBoxRequest> boxes;
    MessageBoxes::setHook([&boxes](const MessageBoxRequest &request) {
        boxes << request;
        return QMessageBox::Ok;
    });
    pages->startWebPlay("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    MessageBoxes::setHook({});

    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().text.contains(QLatin1String("[hosts]"))
                 && boxes.front().text.contains(QLatin1String(" maker")),
             qPrintable(boxes.front().text));
    QCOMPARE(tabs->currentIndex(), pageBefore);
    QCOMPARE(pages->webPlayChannel(), 0);
    const QString address = m_window->webControls().播放互联网浏览器->address();
    QVERIFY2(address.isEmpty() || btseeker::web::BrowserView::isBlankAddress(address),
             qPrintable(address));
}

void NoSettingsTest::nothingLeftTheMachine()
{
    QVERIFY(!btseeker::web::browserEngineLoaded());
    QCOMPARE(g_internetConnects.load(), 0);
    std::lock_guard lock(g_namesMutex);
    QVERIFY2(g_lookedUpNames.isEmpty(), qPrintable(g_lookedUpNames.join(QLatin1Char(' '))));
}

// A private home: no settings file anywhere, and folders of its own for the single
// instance's socket and the engine's files.
void useEmptyHome(const std::filesystem::path &home)
{
    for (const char *folder : {"config", "data", "runtime"})
        std::filesystem::create_directory(home / folder);
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    ::unsetenv("BTSEEKER_CONFIG");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
}

int g_status = 1;

// Runs the checks once the program's event loop runs, then ends it with their result.
void scheduleChecks()
{
    QTimer::singleShot(0, qApp, [] {
        NoSettingsTest checks;
        g_status = QTest::qExec(&checks, QStringList{QCoreApplication::arguments().value(0)});
        QCoreApplication::exit(g_status);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleChecks)

int main(int argc, char **argv)
{
    if (!hooksSeeCalls()) {
        std::fprintf(stderr, "the connect and getaddrinfo hooks see nothing\n");
        return 1;
    }
    {
        const btseeker::testing::TempFolder home;
        useEmptyHome(home.path());
        btseeker::app::runDesktopApplication(argc, argv, {});
    }
    // As the program itself ends: at once, without the application object's teardown.
    std::fflush(nullptr);
    std::_Exit(g_status);
}

#include "tst_no_settings.moc"
