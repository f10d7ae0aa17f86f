// Rows of the same torrent from several sources: the mark on the group's first row, the
// details line naming the other sources, and 合并相同资源 hiding and showing the later
// rows with every count unchanged. Also the status label's tooltip of the four sources.

#include "search_test_support.h"

#include "app/search/result_actions.h"
#include "app/search/search_page_front_end.h"
#include "sample_pages.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace samples = btseeker::search::samples;
using searchtest::BoxRecorder;

namespace {

// Source 1 lists the torrent in hex, source 3 in base32: the same 20 bytes.
constexpr const char *kHex = "c12fe1c06bba254a9dc9f519b335aa7c1367a88a";
constexpr const char *kBase32 = "YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK";

samples::SampleHit hit(const std::string &hash, const std::string &title)
{
    samples::SampleHit h;
    h.hash = hash;
    h.title = title;
    h.files = {{title, "1 MB"}};
    return h;
}

std::string pageOf(int source)
{
    samples::SamplePage page;
    page.count = "2";
    if (source == 1)
        page.hits = {hit(kHex, "same.mkv"), hit(samples::numberedHash(1), "one.mkv")};
    if (source == 2)
        page.hits = {hit(samples::numberedHash(2), "two.mkv")};
    if (source == 3)
        page.hits = {hit(kBase32, "same.mkv")};
    return samples::samplePage(source, page);
}

int sourceOf(const std::string &url)
{
    const char *const marks[] = {"/cili/", "-1.html", "_ctime_", "-first-asc-"};
    for (int source = 1; source <= 4; ++source)
        if (url.find(marks[source - 1]) != std::string::npos)
            return source;
    return 0;
}

struct SearchedWindow {
    std::unique_ptr<MainWindow> window;
    SearchPage *page = nullptr;
};

SearchedWindow searched(bool mergeAtStart)
{
    btseeker::config::Settings settings = searchtest::worldSettings();
    settings.mergeSameTorrents = mergeAtStart;
    SearchedWindow s{std::make_unique<MainWindow>(settings)};
    if (!QTest::qWaitFor([&] { return s.window->sourceHostsReady(); }, 10000))
        qWarning("the source host list did not arrive");
    s.page = new SearchPage(*s.window, [](const std::string &url, const std::atomic<bool> *,
                                          btseeker::net::FetchReport *) {
        const int source = sourceOf(url);
        return source >= 1 && source <= 3 ? pageOf(source) : std::string();
    });
    new ResultActions(*s.window, *s.page);
    QSignalSpy finished(s.page, &SearchPage::searchFinished);
    s.window->searchControls().搜索框->setText(QStringLiteral("x"));
    s.page->startSearch();
    if (!finished.wait(30000))
        qWarning("the search did not end");
    return s;
}

QStringList visibleTitles(const QListWidget *list)
{
    QStringList titles;
    for (int row = 0; row < list->count(); ++row)
        if (!list->item(row)->isHidden())
            titles << list->item(row)->text();
    return titles;
}

}  // namespace

class SameTorrentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(searchtest::world().port() > 0); }
    void markDetailsLineAndMergeToggle();
    void mergedFromTheStartWhenTheSettingSaysSo();
    void statusTooltipListsEverySource();
};

void SameTorrentTest::markDetailsLineAndMergeToggle()
{
    BoxRecorder boxes;
    SearchedWindow s = searched(false);
    MainWindow &w = *s.window;
    QListWidget *list = w.searchControls().超级列表框1;
    QLabel *status = w.searchControls().标题标签;
    const QStringList all = {QStringLiteral("same.mkv"), QStringLiteral("one.mkv"),
                             QStringLiteral("two.mkv"), QStringLiteral("same.mkv")};
    QCOMPARE(visibleTitles(list), all);
    QVERIFY(!w.mainMenu().actionMergeSameTorrents->isChecked());
    // The first row of the group carries the mark with its two sources; no other row does.
    QCOMPARE(list->item(0)->data(SearchPageFrontEnd::kSourceCountRole).toInt(), 2);
    for (int row = 1; row < 4; ++row)
        QVERIFY(!list->item(row)->data(SearchPageFrontEnd::kSourceCountRole).isValid());

    list->setCurrentRow(0);
    w.resultMenu().actionShowDetails->trigger();
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QVERIFY2(boxes.boxes[0].text.endsWith(QStringLiteral("\n\n同时收录于：来源 3")),
             qPrintable(boxes.boxes[0].text));
    list->setCurrentRow(3);
    w.resultMenu().actionShowDetails->trigger();
    QVERIFY(!boxes.boxes[1].text.contains(QStringLiteral("同时收录于")));

    const QString statusText = status->text();
    const QString caption = w.windowTitle();
    w.mainMenu().actionMergeSameTorrents->setChecked(true);
    QCOMPARE(visibleTitles(list), all.mid(0, 3));
    // The selected later row was merged into the first: the actions now act on that.
    QCOMPARE(s.page->selectedResult(), 0);
    QCOMPARE(list->count(), 4);  // hidden, not removed
    QCOMPARE(s.page->frontEnd().results().listedCount(), 4);
    QCOMPARE(status->text(), statusText);
    QCOMPARE(w.windowTitle(), caption);
    w.mainMenu().actionMergeSameTorrents->setChecked(false);
    QCOMPARE(visibleTitles(list), all);
}

void SameTorrentTest::mergedFromTheStartWhenTheSettingSaysSo()
{
    BoxRecorder boxes;
    SearchedWindow s = searched(true);
    QVERIFY(s.window->mainMenu().actionMergeSameTorrents->isChecked());
    QCOMPARE(visibleTitles(s.window->searchControls().超级列表框1).size(), 3);
}

void SameTorrentTest::statusTooltipListsEverySource()
{
    BoxRecorder boxes;
    SearchedWindow s = searched(false);
    const QString tip = s.window->searchControls().标题标签->toolTip();
    const std::vector<std::string> hosts = s.window->sourceHosts();
    QCOMPARE(hosts.size(), size_t(4));
    const QStringList expected = {
        QStringLiteral("来源 1 %1: delivered, ").arg(QString::fromStdString(hosts[0])),
        QStringLiteral("来源 2 %1: delivered, ").arg(QString::fromStdString(hosts[1])),
        QStringLiteral("来源 3 %1: delivered, ").arg(QString::fromStdString(hosts[2])),
        QStringLiteral("来源 4 %1: failed, 0 bytes, 0 hits, ").arg(QString::fromStdString(hosts[3])),
    };
    for (const QString &line : expected)
        QVERIFY2(tip.contains(line), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("2 hits")), qPrintable(tip));
}

QTEST_MAIN(SameTorrentTest)
#include "tst_same_torrent.moc"
