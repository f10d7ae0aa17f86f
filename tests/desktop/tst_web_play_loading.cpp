// The web-play page on a real display: its loading text stays in view until the web
// player's page has loaded, against the local world serving that page slowly.

#include "app/frame/main_window.h"
#include "app/web/web_pages.h"
#include "web/browser_view.h"
#include "web/web_engine_setup_view.h"
#include "world/world_launcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <optional>

using btseeker::web::BrowserView;
using btseeker::world::WorldProcess;

namespace {

constexpr int kLoadTimeoutMs = 60000;  // the engine starts with this first page

// Notes when a widget is first shown, as it happens.
class FirstShow : public QObject {
public:
    FirstShow(QWidget *widget, const QElapsedTimer &clock) : m_clock(clock)
    {
        widget->installEventFilter(this);
    }
    qint64 at() const { return m_at; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_at < 0)
            m_at = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    qint64 m_at = -1;
};

}  // namespace

class WebPlayLoadingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadingTextStaysUntilThePlayerHasLoaded_data();
    void loadingTextStaysUntilThePlayerHasLoaded();

private:
    std::optional<WorldProcess> m_world;
};

void WebPlayLoadingTest::initTestCase()
{
    m_world = WorldProcess::start();
    QVERIFY2(m_world, "the local world did not start");
}

void WebPlayLoadingTest::loadingTextStaysUntilThePlayerHasLoaded_data()
{
    QTest::addColumn<QString>("mode");
    // The world's slow mode answers three seconds late.
    QTest::newRow("page") << QStringLiteral("slow");
    // An answer without a page ends the load too: the browser shows its error page.
    QTest::newRow("no page") << QStringLiteral("refuse");
}

void WebPlayLoadingTest::loadingTextStaysUntilThePlayerHasLoaded()
{
    QFETCH(QString, mode);
    btseeker::config::Settings settings;
    settings.makerHost = m_world->hostPort();
    settings.tvHost = m_world->hostPort();
    MainWindow w(settings);
    WebPages *pages = bindWebPages(w, nullptr);
    QVERIFY(pages);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(!w.playChannels().empty(), 10000);
    QVERIFY(m_world->setFault("webplay", mode.toStdString()));

    BrowserView *browser = w.webControls().播放互联网浏览器;
    QLabel *loadingText = w.webControls().在线播放logo标签;
    QElapsedTimer clock;
    clock.start();
    qint64 loadedAt = -1;
    connect(browser, &BrowserView::loadFinished, this, [&] {
        if (loadedAt < 0)
            loadedAt = clock.elapsed();
    });

    const FirstShow shown(browser, clock);
    pages->startWebPlay("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    QCOMPARE(w.frame().高级选择夹1->currentIndex(), int(MainWindow::WebPlayPage));
    QVERIFY(browser->isHidden());
    QVERIFY(loadingText->isVisible());
    QCOMPARE(w.frame().webPlayPageWidget->childAt(loadingText->geometry().center()), loadingText);

    // Until the page has loaded, the loading text is what the page shows: the browser,
    // which covers it, is first shown by the load's own notification.
    QTRY_VERIFY_WITH_TIMEOUT(loadedAt >= 0, kLoadTimeoutMs);
    QTRY_VERIFY(browser->isVisible());
    QVERIFY(shown.at() >= 0 && shown.at() <= loadedAt);
    if (mode == QLatin1String("slow")) {
        QVERIFY(loadedAt >= 2500);
        // Not shown while the world held the page.
        QVERIFY2(shown.at() >= 2500, qPrintable(QString::number(shown.at())));
    }
    QVERIFY(w.webControls().网络播放标签->isVisible());
    QWidget *onTop = w.frame().webPlayPageWidget->childAt(loadingText->geometry().center());
    QVERIFY(onTop && browser->isAncestorOf(onTop));
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    btseeker::web::prepareBrowserEngineSandbox();
    QApplication application(argc, argv);
    WebPlayLoadingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_play_loading.moc"
