// Hits whose title holds markup and whose link holds shell syntax, from each of the four
// sites: the list and the details box show the title as it is, and the download manager
// and the player each get the link as one argument, with nothing run on the way.

#include "search_test_support.h"

#include "app/search/handoff_actions.h"
#include "app/search/result_actions.h"
#include "app/search/search_page.h"
#include "sample_pages.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using searchtest::BoxRecorder;

namespace {

namespace samples = btseeker::search::samples;

// Markup none of the scrapers' clean-ups touches (no spaces, quotes, <b>, <span>, or
// </script>, after which source D's title starts).
const char *const kMarkupTitle = "<i>斜</i><u>x</u>&lt;&amp;<iframe>y</iframe><img/src=x>.mkv";

// Shell syntax that would leave ranN files in the working folder if a shell saw it. The
// sites' link delimiters are left out: "&" ends source A's link, "/" source C's hash and
// a double quote source D's; white space too, as a link holding some is not handed off.
std::string hostileHash(int source)
{
    std::string hash =
        "ABC;touch${IFS}ran1;$(touch${IFS}ran2)`touch${IFS}ran3`|touch${IFS}ran4${IFS}'q'";
    if (source != 4)
        hash += "\"dq\"";
    return hash;
}

// The address the driver builds for each source tells them apart.
bool isSourceUrl(int source, const std::string &url)
{
    const char *const marks[] = {"/cili/", "-1.html", "_ctime_", "-first-asc-"};
    return url.find(marks[source - 1]) != std::string::npos;
}

// The working folder, for the length of a test.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &path) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

bool anyInjectedCommandRan(const btseeker::testing::StubFolder &stubs)
{
    return !QDir(QString::fromStdString(stubs.path().string()))
                .entryList({QStringLiteral("ran*")})
                .isEmpty();
}

}  // namespace

class HostileResultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(searchtest::world().port() > 0); }
    void shownLiterallyAndHandedOverIntact_data();
    void shownLiterallyAndHandedOverIntact();
};

void HostileResultsTest::shownLiterallyAndHandedOverIntact_data()
{
    QTest::addColumn<int>("source");
    for (int source = 1; source <= 4; ++source)
        QTest::addRow("source %d", source) << source;
}

void HostileResultsTest::shownLiterallyAndHandedOverIntact()
{
    QFETCH(int, source);
    btseeker::testing::StubFolder stubs;
    const WorkingFolder inStubs(QString::fromStdString(stubs.path().string()));
    BoxRecorder boxes;
    samples::SamplePage sample;
    samples::SampleHit hit;
    hit.hash = hostileHash(source);
    hit.title = kMarkupTitle;
    hit.files = {{"<i>f</i>.mkv", "1 MB"}};
    sample.hits = {hit};
    const std::string page = samples::samplePage(source, sample);

    auto window = std::make_unique<MainWindow>(searchtest::worldSettings());
    QTRY_VERIFY_WITH_TIMEOUT(window->sourceHostsReady(), 10000);
    auto *search = new SearchPage(*window, [&](const std::string &url, const std::atomic<bool> *, btseeker::net::FetchReport *) {
        return isSourceUrl(source, url) ? page : std::string();
    });
    new ResultActions(*window, *search);
    new HandOffActions(*window, *search, searchtest::stubTools(stubs));
    QSignalSpy finished(search, &SearchPage::searchFinished);
    window->searchControls().搜索框->setText(QStringLiteral("x"));
    search->startSearch();
    QVERIFY(finished.wait(30000));

    QListWidget *list = window->searchControls().超级列表框1;
    QCOMPARE(list->count(), 1);
    const QString title = QString::fromUtf8(kMarkupTitle);
    QCOMPARE(list->item(0)->text(), title);
    list->setCurrentRow(0);
    window->resultMenu().actionShowDetails->trigger();
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QVERIFY2(boxes.boxes[0].text.contains(title), qPrintable(boxes.boxes[0].text));
    if (source <= 2)  // the sites that list the files
        QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("<i>f</i>.mkv")));

    const QString link = QStringLiteral("magnet:?xt=urn:btih:") + QString::fromStdString(hit.hash);
    QCOMPARE(searchtest::fromGbk(search->resultAt(0)->link), link);
    window->resultMenu().actionThunderDownload->trigger();
    window->resultMenu().actionThunderPlayerPlay->trigger();
    QCOMPARE(searchtest::recordedArguments(stubs, QStringLiteral("xdg-open")), QStringList{link});
    QCOMPARE(searchtest::recordedArguments(stubs, QStringLiteral("player")), QStringList{link});
    QVERIFY(searchtest::laterProgramHasRun(stubs));  // what a shell started would have run
    QVERIFY(!anyInjectedCommandRan(stubs));
}

QTEST_MAIN(HostileResultsTest)
#include "tst_hostile_results.moc"
