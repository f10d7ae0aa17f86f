// Rows of the same torrent from several sources: 合并相同资源 hiding and showing the
// later rows with every count unchanged, and while merged the mark on the group's first
// row and the details line naming the other sources; keys that see only shown rows.
// Also the status label's tooltip of the four sources.

#include "search_test_support.h"

#include "app/search/result_actions.h"
#include "app/search/search_page_front_end.h"
#include "sample_pages.h"

#include <QAction>
#include <QImage>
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

// The mark's orange left of its number, on the first row as the list draws it.
bool markDrawnOnFirstRow(QListWidget *list)
{
    const QImage drawn = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(list->item(0));
    const QPoint inMark(row.right() - 2 - 18 + 4, row.top() + 2 + 9);
    return drawn.pixelColor(inMark * drawn.devicePixelRatio()) == QColor(0xd9, 0x82, 0x2b);
}

}  // namespace

class SameTorrentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(searchtest::world().port() > 0); }
    void markDetailsLineAndMergeToggle();
    void mergedFromTheStartWhenTheSettingSaysSo();
    void keysAndActivationSeeOnlyShownRows();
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

    // Unmerged, neither the mark nor the details line shows: the details end with the
    // source number.
    QVERIFY(!markDrawnOnFirstRow(list));
    list->setCurrentRow(0);
    w.resultMenu().actionShowDetails->trigger();
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QVERIFY2(boxes.boxes[0].text.endsWith(QStringLiteral("\n\n文件分类：1")),
             qPrintable(boxes.boxes[0].text));

    const QString statusText = status->text();
    const QString caption = w.windowTitle();
    list->setCurrentRow(3);
    w.mainMenu().actionMergeSameTorrents->setChecked(true);
    QCOMPARE(visibleTitles(list), all.mid(0, 3));
    QVERIFY(markDrawnOnFirstRow(list));
    w.resultMenu().actionShowDetails->trigger();
    QVERIFY2(boxes.boxes[1].text.endsWith(QStringLiteral("\n\n同时收录于：来源 3")),
             qPrintable(boxes.boxes[1].text));
    // The selected later row was merged into the first: the actions now act on that.
    QCOMPARE(s.page->selectedResult(), 0);
    QCOMPARE(list->count(), 4);  // hidden, not removed
    QCOMPARE(s.page->frontEnd().results().listedCount(), 4);
    QCOMPARE(status->text(), statusText);
    QCOMPARE(w.windowTitle(), caption);
    w.mainMenu().actionMergeSameTorrents->setChecked(false);
    QCOMPARE(visibleTitles(list), all);
    QVERIFY(!markDrawnOnFirstRow(list));
}

void SameTorrentTest::mergedFromTheStartWhenTheSettingSaysSo()
{
    BoxRecorder boxes;
    SearchedWindow s = searched(true);
    QVERIFY(s.window->mainMenu().actionMergeSameTorrents->isChecked());
    QCOMPARE(visibleTitles(s.window->searchControls().超级列表框1).size(), 3);
}

// Merged, the list shows same.mkv, one.mkv and two.mkv; the second same.mkv (row 3) is
// hidden at the end.
void SameTorrentTest::keysAndActivationSeeOnlyShownRows()
{
    BoxRecorder boxes;
    SearchedWindow s = searched(true);
    QListWidget *list = s.window->searchControls().超级列表框1;
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    const struct {
        int from;
        Qt::Key key;
        int to;
    } moves[] = {
        {0, Qt::Key_End, 2},   {2, Qt::Key_Down, 2},     {0, Qt::Key_Up, 0},
        {2, Qt::Key_Up, 1},    {0, Qt::Key_PageDown, 2}, {2, Qt::Key_PageUp, 0},
        {2, Qt::Key_Home, 0},  {1, Qt::Key_Down, 2},
        {3, Qt::Key_Up, 2},  // from a hidden row: the shown row before it
    };
    for (const auto &move : moves) {
        list->setCurrentRow(move.from);
        QTest::keyClick(list, move.key);
        QVERIFY2(list->currentRow() == move.to,
                 qPrintable(QStringLiteral("%1 from %2: %3")
                                .arg(QKeySequence(move.key).toString())
                                .arg(move.from)
                                .arg(list->currentRow())));
        QVERIFY(list->item(move.to)->isSelected());
    }

    QSignalSpy activated(s.page, &SearchPage::resultActivated);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toInt(), 2);
    // A hidden row is never the selected result.
    list->setCurrentRow(3);
    QCOMPARE(s.page->selectedResult(), -1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
}

void SameTorrentTest::statusTooltipListsEverySource()
{
    BoxRecorder boxes;
    SearchedWindow s = searched(false);
    const QString tip = s.window->searchControls().标题标签->toolTip();
    const std::vector<std::string> hosts = s.window->sourceHosts();
    QCOMPARE(hosts.size(), size_t(4));
    const QStringList expected = {
        QStringLiteral("来源 1 %1：有结果，").arg(QString::fromStdString(hosts[0])),
        QStringLiteral("来源 2 %1：有结果，").arg(QString::fromStdString(hosts[1])),
        QStringLiteral("来源 3 %1：有结果，").arg(QString::fromStdString(hosts[2])),
        QStringLiteral("来源 4 %1：失败，0 字节，0 个结果，").arg(QString::fromStdString(hosts[3])),
    };
    for (const QString &line : expected)
        QVERIFY2(tip.contains(line), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("，2 个结果，")), qPrintable(tip));
}

QTEST_MAIN(SameTorrentTest)
#include "tst_same_torrent.moc"
