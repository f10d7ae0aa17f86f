#include "app/app_main.h"

#include "app/desktop/opening_arguments.h"
#include "app/desktop/product.h"
#include "app/desktop/refusal_box.h"
#include "app/desktop/relaunch.h"
#include "app/desktop/single_instance.h"
#include "app/desktop/state_trace.h"
#include "app/frame/main_window.h"
#include "app/frame/roster_look.h"
#include "app/player/play_resume.h"
#include "app/player/player_page_binding.h"
#include "app/search/search_history.h"
#include "app/search/search_page.h"
#include "app/search/search_page_binding.h"
#include "app/settings/settings_dialog.h"
#include "app/widgets/caret_blink_timeout.h"
#include "app/web/web_pages.h"
#include "config/settings.h"
#include "history/history_keeper.h"
#include "net/http_fetch.h"
#include "playback/player_view.h"
#include "web/web_engine_setup_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTranslator>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace btseeker::app {

long long millisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (start time in clock ticks since boot) follows the ")" that ends field 2.
    const auto close = content.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks))
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long long nowMs = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
    return nowMs - static_cast<long long>(startTicks * 1000ULL / ticksPerSecond);
}

namespace {

void raiseWindow(QWidget &window)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

// Time from a result's activation (its double click) to the video's first frame.
void reportFirstFrames(SearchPage &searchPage, playback::PlayerView *view)
{
    if (view == nullptr)
        return;
    auto activated = std::make_shared<QElapsedTimer>();
    QObject::connect(&searchPage, &SearchPage::resultActivated, view,
                     [activated] { activated->start(); });
    QObject::connect(view, &playback::PlayerView::frameDrawn, view, [activated] {
        if (!activated->isValid())
            return;
        std::fprintf(stderr, "btseeker: first frame %lld ms after the result's activation\n",
                     activated->elapsed());
        activated->invalidate();
    });
}

// The soft limit of open files up to the hard one: local programs connecting to the
// instance socket, the engine and the browser all take descriptors.
void raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int runDesktopApplication(int &argc, char **argv, const std::vector<std::string> &arguments)
{
    raiseOpenFileLimit();
    const config::LoadedSettings loaded = config::loadSettings(configPathArgument(arguments));
    for (const config::SettingsProblem &problem : loaded.problems)
        std::fprintf(stderr, "btseeker: %s:%d: %s\n", loaded.path.c_str(), problem.line,
                     problem.message.c_str());
    const config::Settings &settings = loaded.settings;
    net::setFetchLimits({settings.connectTimeoutSeconds, settings.requestTimeoutSeconds,
                         settings.maxBodyBytes, settings.caFile});

    web::prepareBrowserEngineSandbox();
    // Never destroyed: main ends the process without it (see main.cpp).
    QApplication &application = *new QApplication(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    // A Wayland compositor matches the windows to the desktop entry (and its icon) by this
    // name, as an X11 desktop does by the window class.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(product::appId.data(), qsizetype(product::appId.size())));
    new CaretBlinkTimeout;
    installFontSubstitutions();
    application.setFont(defaultGuiFont());
    // The standard buttons of message boxes ("是", "否", "确定") come from Qt's own catalogue.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtTranslator);

    // A running instance takes the arguments (paths made absolute for it) and this
    // process ends without a window.
    const QStringList opening =
        absoluteOpeningArguments(openingArgumentsFrom(arguments), QDir::currentPath());
    SingleInstance instance;
    switch (instance.claim(opening)) {
    case SingleInstance::Role::HandedOver:
        trace(QStringLiteral("handed over"));
        if (instance.leftOut() > 0)
            std::fprintf(stderr, "btseeker: %lld arguments left out: at most %lld at once\n",
                         static_cast<long long>(instance.leftOut()),
                         static_cast<long long>(SingleInstance::kMostHandedArguments));
        return 0;
    case SingleInstance::Role::Unanswered:
        // Never a second window beside the running one.
        std::fprintf(stderr, "btseeker: the running instance did not take the arguments (%s)\n",
                     qPrintable(SingleInstance::socketPath()));
        return 1;
    case SingleInstance::Role::Running:
        trace(QStringLiteral("running instance"));
        break;
    case SingleInstance::Role::Alone:
        std::fprintf(stderr, "btseeker: no other instance can reach this one (%s)\n",
                     qPrintable(SingleInstance::socketPath()));
        break;
    }

    // Before the window: the window's last position saves go to it as it is destroyed.
    btseeker::history::Keeper history(btseeker::history::historyPath(),
                                      [](const std::string &failure) {
                                          std::fprintf(stderr, "btseeker: %s\n", failure.c_str());
                                      });
    if (!history.notice().empty()) {
        std::fprintf(stderr, "btseeker: %s\n", history.notice().c_str());
        trace(QStringLiteral("history: ") + QString::fromStdString(history.notice()));
    }

    MainWindow window(settings);
    SearchPage *searchPage = bindSearchPage(window).searchPage;
    bindWebPages(window, searchPage);
    const PlayerBinding player = bindPlayer(window, searchPage);
    new PlayResume(window, player, history);
    new SearchHistory(window, history);
    addSettingsItem(window, loaded.path.empty()
                                ? config::settingsPath(configPathArgument(arguments))
                                : loaded.path);
    auto *opener = new ArgumentOpener(window, *player.localOpen);
    QObject::connect(opener, &ArgumentOpener::refused, opener, [](const QStringList &refused) {
        trace(QStringLiteral("refused ") + refused.join(QLatin1Char(' ')));
    });
    QObject::connect(opener, &ArgumentOpener::opened, opener,
                     [](const QString &value) { trace(QStringLiteral("opened ") + value); });
    QObject::connect(&instance, &SingleInstance::argumentsReceived, opener,
                     [&window, opener](const QStringList &received, qsizetype leftOut) {
                         raiseWindow(window);
                         opener->open(received);
                         opener->refusals().addLeftOut(leftOut);
                     });
    traceWhatPlays(window, *player.playerPage);
    opener->open(opening);
    QObject::connect(&window, &MainWindow::processEndRequested, &application,
                     &QCoreApplication::quit);
    if (std::getenv("BTSEEKER_STARTUP_TIMING")) {
        QObject::connect(&window, &MainWindow::mainWindowShown, &window, [] {
            std::fprintf(stderr, "btseeker: main window shown %lld ms after process start\n",
                         millisecondsSinceProcessStart());
        });
        reportFirstFrames(*searchPage, player.playerPage->view());
    }
    // The video view's OpenGL at start-up instead of at the first medium, for comparing.
    if (std::getenv("BTSEEKER_VIDEO_AT_START") && player.playerPage->view())
        player.playerPage->view()->createSurfaceNow();
    window.showWithFade();
    return application.exec();
}

}  // namespace btseeker::app
