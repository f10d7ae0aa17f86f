// The main window against a world with a silent and a trickling site: the event loop keeps
// running throughout the search, the search ends within the fetch time-outs, rapid Enter
// presses leave only the newest search's hits in the list, closing the window mid-search
// does not wait for the sites, and nothing is left in the temporary folder.

#include "search_test_support.h"

#include "net/charset.h"
#include "net/http_fetch.h"
#include "support/tick_watch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using searchtest::BoundWindow;
using searchtest::BoxRecorder;
using btseeker::testing::TickWatch;

namespace {

constexpr long kConnectSeconds = 2;
constexpr long kRequestSeconds = 3;
// One held fetch lasts the request time-out plus the client's one-second grace.
constexpr qint64 kHeldFetchMs = (kRequestSeconds + 1) * 1000;
// Bounds several times what a search takes here (about 1.5 held fetches), so that only
// a search that waits on the sites one after another, or for ever, goes past them.
constexpr qint64 kSearchBoundMs = 4 * kHeldFetchMs + 3000;
constexpr qint64 kLongestGapMs = 200;

btseeker::config::Settings shortLimitSettings()
{
    btseeker::config::Settings settings = searchtest::worldSettings();
    settings.connectTimeoutSeconds = kConnectSeconds;
    settings.requestTimeoutSeconds = kRequestSeconds;
    return settings;
}

// Types the keyword and presses Enter without waiting for anything.
void pressEnterWith(MainWindow &window, const QString &keyword)
{
    window.searchControls().搜索框->setText(keyword);
    window.searchControls().搜索框->setFocus();
    QTest::keyClick(window.searchControls().搜索框, Qt::Key_Return);
}

}  // namespace

class WindowResponsiveTest : public QObject {
    Q_OBJECT
public:
    explicit WindowResponsiveTest(QString temporaryFolder)
        : m_temporaryFolder(std::move(temporaryFolder))
    {
    }

private slots:
    void initTestCase()
    {
        QVERIFY(searchtest::world().port() > 0);
        // As the application does with its settings at start-up.
        btseeker::net::setFetchLimits({kConnectSeconds, kRequestSeconds, 1024 * 1024});
    }
    void init()
    {
        QVERIFY(searchtest::world().setFault(2, "silent"));
        QVERIFY(searchtest::world().setFault(4, "trickle"));
    }
    void cleanup()
    {
        for (const char *target : {"1", "2", "3", "4", "maker"})
            searchtest::world().setFault(target, "normal");
    }

    void eventLoopRunsWhileSitesHang();
    void rapidEnterPressesShowOnlyTheNewestSearch();
    void closingMidSearchDoesNotWaitForTheSites();
    void silentMakerDoesNotHoldTheStartUp();
    void noTemporaryFileIsLeft();

private:
    QString m_temporaryFolder;
};

void WindowResponsiveTest::eventLoopRunsWhileSitesHang()
{
    BoxRecorder boxes;
    BoundWindow bound(shortLimitSettings());
    TickWatch ticks;
    QElapsedTimer searching;
    searching.start();
    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("2016")));
    const qint64 took = searching.elapsed();

    QVERIFY2(took < kSearchBoundMs, qPrintable(QString::number(took)));
    QVERIFY2(ticks.longestGap() <= kLongestGapMs, qPrintable(QString::number(ticks.longestGap())));
    const auto state = bound.binding.searchPage->driver().state();
    QCOMPARE(state.failedSources, std::string("24"));
    QCOMPARE(state.emptySources, std::string("4"));
    // Six hits each from sources 1 and 3.
    QCOMPARE(bound.window->searchControls().超级列表框1->count(), 12);
    QCOMPARE(bound.window->searchControls().标题标签->text(),
             QStringLiteral("搜索完成，共1页，30个结果 - 第1页 4"));
    QVERIFY(boxes.boxes.empty());
}

void WindowResponsiveTest::rapidEnterPressesShowOnlyTheNewestSearch()
{
    // Source 2 holds every search for three seconds: each press cancels one mid-way.
    BoxRecorder boxes;
    BoundWindow bound(shortLimitSettings());
    const QStringList keywords = {QStringLiteral("地球"), QStringLiteral("2016"),
                                  QStringLiteral("动物世界"), QStringLiteral("1080p")};
    for (int i = 0; i < 12; ++i) {
        pressEnterWith(*bound.window, keywords[i % keywords.size()]);
        QTest::qWait(i * 37 % 120);
    }
    QVERIFY(searchtest::waitForSearch(
        bound, [&] { pressEnterWith(*bound.window, QStringLiteral("1080p")); }));
    QTRY_VERIFY_WITH_TIMEOUT(!bound.binding.searchPage->driver().busy(), 20000);
    const auto stored = bound.binding.searchPage->frontEnd().results().snapshot();
    QListWidget *list = bound.window->searchControls().超级列表框1;
    QTRY_COMPARE(list->count(), int(stored.size()));  // the queued list updates
    QVERIFY(!stored.empty());
    QCOMPARE(list->count(), int(stored.size()));
    for (int i = 0; i < list->count(); ++i) {
        const QString title = list->item(i)->text();
        QCOMPARE(title, searchtest::fromGbk(stored[size_t(i)].title));
        QVERIFY2(title.contains(QStringLiteral("1080p"), Qt::CaseInsensitive), qPrintable(title));
    }
}

void WindowResponsiveTest::closingMidSearchDoesNotWaitForTheSites()
{
    BoxRecorder boxes;
    auto bound = std::make_unique<BoundWindow>(shortLimitSettings());
    pressEnterWith(*bound->window, QStringLiteral("2016"));
    // Source 2 holds its request now.
    QTRY_VERIFY_WITH_TIMEOUT(bound->binding.searchPage->driver().state().currentSource >= 2, 5000);
    QElapsedTimer closing;
    closing.start();
    bound.reset();
    QVERIFY2(closing.elapsed() < 1000, qPrintable(QString::number(closing.elapsed())));
}

void WindowResponsiveTest::silentMakerDoesNotHoldTheStartUp()
{
    QVERIFY(searchtest::world().setFault("maker", "silent"));
    BoxRecorder boxes;
    TickWatch ticks;
    QElapsedTimer starting;
    starting.start();
    auto window = std::make_unique<MainWindow>(shortLimitSettings());
    const SearchPageBinding binding = bindSearchPage(*window);
    window->show();
    QVERIFY2(starting.elapsed() < 1000, qPrintable(QString::number(starting.elapsed())));

    // A search waits for the host list, which never comes: no source can be asked.
    QSignalSpy finished(binding.searchPage, &SearchPage::searchFinished);
    pressEnterWith(*window, QStringLiteral("2016"));
    QVERIFY(finished.wait(int(kSearchBoundMs)));
    QCOMPARE(window->searchControls().标题标签->text(), QStringLiteral("连接服务器失败"));
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("网络错误"));
    QVERIFY2(ticks.longestGap() <= kLongestGapMs, qPrintable(QString::number(ticks.longestGap())));
}

void WindowResponsiveTest::noTemporaryFileIsLeft()
{
    // Every search above ran with TMPDIR pointing here.
    QCOMPARE(QDir::tempPath(), m_temporaryFolder);
    const QStringList left =
        QDir(m_temporaryFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

int main(int argc, char **argv)
{
    // A private temporary folder for the whole process, checked by the last test; and a
    // runtime folder of its own, which Qt would otherwise make inside the temporary one.
    QByteArray folder = QDir::tempPath().toUtf8() + "/btseeker-app-faults-XXXXXX";
    QByteArray runtime = folder;
    if (!mkdtemp(folder.data()) || !mkdtemp(runtime.data()))
        return 1;
    setenv("TMPDIR", folder.constData(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    int failed = 0;
    {
        QApplication app(argc, argv);
        WindowResponsiveTest test{QString::fromUtf8(folder)};
        failed = QTest::qExec(&test, argc, argv);
    }
    QDir(QString::fromUtf8(folder)).removeRecursively();
    QDir(QString::fromUtf8(runtime)).removeRecursively();
    return failed;
}

#include "tst_window_responsive.moc"
