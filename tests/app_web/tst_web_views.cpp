// The browser containers without the browser engine: the blank address, the pop-up
// interceptor's limit (with a stand-in engine browser) and the sandbox rule.

#include "web/browser_engine_view.h"
#include "web/browser_view.h"
#include "web/popup_interceptor_view.h"
#include "web/web_engine_setup_view.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace btseeker::web;

namespace {

// Makes plain objects as pop-up copies; refuses when told to.
class FakeEngineBrowser : public EngineBrowser {
public:
    QWidget *widget() override { return nullptr; }
    void navigate(const QString &) override {}
    void clear() override {}
    void runJavaScript(const QString &, std::function<void(const QVariant &)>) override {}
    QObject *createRefusingPage(QObject *parent) override
    {
        return refuse ? nullptr : new QObject(parent);
    }
    void setRest(btseeker::web::PageRest) override {}
    btseeker::web::PageRest rest() const override { return btseeker::web::PageRest::Active; }
    bool refuse = false;
};

bool engineLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngineCore");
}

std::optional<std::string> environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The variable's value, "-" when it is unset.
QString environmentText(const char *name)
{
    const auto value = environment(name);
    return value ? QString::fromStdString(*value) : QStringLiteral("-");
}

void setEnvironment(const char *name, const std::optional<std::string> &value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

class WebViewsTest : public QObject {
    Q_OBJECT
private slots:
    void blankAddresses_data();
    void blankAddresses();
    void blankBrowserStartsNoEngine();
    void interceptorKeepsAtMostTenThousandCopies();
    void aFailedCopyRefusesTheWindow();
    void sandboxOffOnlyForRoot_data();
    void sandboxOffOnlyForRoot();
};

void WebViewsTest::blankAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("blank");
    QTest::newRow("blank") << QStringLiteral("http://255.255.255.0") << true;
    QTest::newRow("inside") << QStringLiteral("http://a/?x=255.255.255.0") << true;
    QTest::newRow("page") << QStringLiteral("http://127.0.0.1:8080/tv/index.html") << false;
    QTest::newRow("about") << QStringLiteral("about:blank") << false;
    QTest::newRow("empty") << QString() << false;
}

void WebViewsTest::blankAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, blank);
    QCOMPARE(BrowserView::isBlankAddress(address), blank);
}

void WebViewsTest::blankBrowserStartsNoEngine()
{
    QWidget page;
    BrowserView browser(&page);
    QCOMPARE(browser.address(), BrowserView::blankAddress());
    QSignalSpy loaded(&browser, &BrowserView::loadFinished);
    page.show();
    browser.navigate(BrowserView::blankAddress());
    browser.runJavaScript(QStringLiteral("1"), [](const QVariant &) { QFAIL("no page"); });
    // Whatever the calls above queued has run; without an engine nothing else can come.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(browser.address(), BrowserView::blankAddress());
    QVERIFY(!browser.hasEngine());
    QVERIFY(!browserEngineLoaded());
    QVERIFY(!engineLibraryMapped());
    QCOMPARE(loaded.count(), 0);
}

void WebViewsTest::interceptorKeepsAtMostTenThousandCopies()
{
    PopupInterceptorView interceptor;
    interceptor.setObjectName(QStringLiteral("拦截互联网浏览器母体"));
    FakeEngineBrowser opener;
    // Within one turn of the event loop only a few copies may live.
    std::vector<QPointer<QObject>> copies;
    for (int i = 0; i < PopupInterceptorView::kMaxLiveCopies; ++i) {
        QObject *copy = interceptor.interceptNewWindow(opener);
        QVERIFY(copy);
        copies.emplace_back(copy);
    }
    QCOMPARE(copies.back()->parent(), &interceptor);
    QCOMPARE(copies.back()->objectName(), interceptor.objectName());
    QVERIFY(!interceptor.interceptNewWindow(opener));
    // They go a moment later by themselves.
    for (const QPointer<QObject> &copy : copies)
        QTRY_VERIFY_WITH_TIMEOUT(!copy, 5000);

    // The count of intercepted windows still stops at the limit until the next drop.
    for (int i = PopupInterceptorView::kMaxLiveCopies; i < PopupInterceptorView::kCapacity; ++i) {
        QVERIFY(interceptor.interceptNewWindow(opener));
        interceptor.releaseCopies();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(interceptor.interceptedCount(), 10000);
    QVERIFY(!interceptor.interceptNewWindow(opener));
    QVERIFY(interceptor.interceptedPopups().isEmpty());

    interceptor.dropInterceptedPopups();
    QCOMPARE(interceptor.interceptedCount(), 0);
    QVERIFY(interceptor.interceptNewWindow(opener));
    QCOMPARE(interceptor.interceptedCount(), 1);
}

void WebViewsTest::aFailedCopyRefusesTheWindow()
{
    PopupInterceptorView interceptor;
    FakeEngineBrowser opener;
    opener.refuse = true;
    QSignalSpy intercepted(&interceptor, &PopupInterceptorView::popupIntercepted);
    QVERIFY(!interceptor.interceptNewWindow(opener));
    QCOMPARE(interceptor.interceptedCount(), 0);
    QCOMPARE(intercepted.count(), 0);
}

void WebViewsTest::sandboxOffOnlyForRoot_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("flagsBefore");  // "-" for unset
    QTest::addColumn<bool>("turnedOff");
    QTest::addColumn<QString>("flagsAfter");
    QTest::newRow("root") << 0 << "-" << true << "--no-sandbox";
    QTest::newRow("root keeps flags") << 0 << "--disable-gpu" << true
                                      << "--disable-gpu --no-sandbox";
    QTest::newRow("root, already off") << 0 << "--no-sandbox" << true << "--no-sandbox";
    QTest::newRow("user") << 1000 << "-" << false << "-";
    QTest::newRow("user keeps flags") << 1000 << "--disable-gpu" << false << "--disable-gpu";
}

void WebViewsTest::sandboxOffOnlyForRoot()
{
    QFETCH(int, user);
    QFETCH(QString, flagsBefore);
    QFETCH(bool, turnedOff);
    QFETCH(QString, flagsAfter);
    const auto savedFlags = environment("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto savedSwitch = environment("QTWEBENGINE_DISABLE_SANDBOX");
    setEnvironment("QTWEBENGINE_CHROMIUM_FLAGS", flagsBefore == QLatin1String("-")
                                                     ? std::nullopt
                                                     : std::optional(flagsBefore.toStdString()));
    unsetenv("QTWEBENGINE_DISABLE_SANDBOX");

    const bool result = prepareBrowserEngineSandbox(static_cast<uid_t>(user));
    const QString flags = environmentText("QTWEBENGINE_CHROMIUM_FLAGS");
    const QString disabled = environmentText("QTWEBENGINE_DISABLE_SANDBOX");
    setEnvironment("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags);
    setEnvironment("QTWEBENGINE_DISABLE_SANDBOX", savedSwitch);

    QCOMPARE(result, turnedOff);
    QCOMPARE(flags, flagsAfter);
    QCOMPARE(disabled, turnedOff ? QStringLiteral("1") : QStringLiteral("-"));
}

QTEST_MAIN(WebViewsTest)
#include "tst_web_views.moc"
