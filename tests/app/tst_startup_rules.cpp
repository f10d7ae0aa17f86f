// The relaunch rule, the first-activation geometry and the fade levels.

#include "app/desktop/relaunch.h"
#include "app/windowing/window_fade.h"
#include "app/windowing/window_layout.h"
#include "support/stub_programs.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace btseeker::app;
using btseeker::testing::StubFolder;
using Args = std::vector<std::string>;

Q_DECLARE_METATYPE(Args)

namespace {

constexpr int kRefused = 70;   // relaunchSelf returned false
constexpr int kReturned = 71;  // relaunchSelf returned true: the process was not replaced

// relaunchSelf in a child process, which it replaces: the child's exit status.
int relaunchInChild(const std::string &program, const Args &arguments)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(relaunchSelf(program, arguments) ? kReturned : kRefused);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

class StartupRules : public QObject {
    Q_OBJECT
private slots:
    void relaunchArguments_data();
    void relaunchArguments();
    void relaunchRecognisesOnlyAnExactLeadingQd();
    void relaunchReplacesTheProcessWithSeparateArguments();
    void relaunchRefusesWhenAlreadyRelaunched();
    void startRelaunchedPutsQdFirstOnce_data();
    void startRelaunchedPutsQdFirstOnce();
    void configPathFromArguments();
    void firstActivationLayoutOfTheRosterWindow();
    void searchBoxPlacedByTheSearchOutcome();
    void companionsPlacedOverTheMainWindow();
    void fadeInLevels();
};

void StartupRules::relaunchArguments_data()
{
    QTest::addColumn<Args>("arguments");
    QTest::addColumn<Args>("expected");
    QTest::addRow("none") << Args{} << Args{"qd"};
    QTest::addRow("two, one with a space") << Args{"a", "b c"} << Args{"qd", "a", "b c"};
    QTest::addRow("quotes and shell text stay as they are")
        << Args{"\"x\"", "$(id)", ";"} << Args{"qd", "\"x\"", "$(id)", ";"};
    QTest::addRow("qd later is just an argument") << Args{"x", "qd"} << Args{"qd", "x", "qd"};
    QTest::addRow("config passed through") << Args{"--config", "w.ini"}
                                           << Args{"qd", "--config", "w.ini"};
}

void StartupRules::relaunchArguments()
{
    QFETCH(Args, arguments);
    QFETCH(Args, expected);
    QCOMPARE(btseeker::app::relaunchArguments(arguments), expected);
}

void StartupRules::relaunchRecognisesOnlyAnExactLeadingQd()
{
    QVERIFY(isRelaunched({"qd"}));
    QVERIFY(isRelaunched({"qd", "later", "ignored"}));
    QVERIFY(!isRelaunched({}));
    QVERIFY(!isRelaunched({"QD"}));
    QVERIFY(!isRelaunched({"qd "}));
    QVERIFY(!isRelaunched({"x", "qd"}));
}

void StartupRules::relaunchReplacesTheProcessWithSeparateArguments()
{
    const StubFolder stubs;
    const std::string recorder = stubs.writeRecorder("recorder");
    const std::string marker = stubs.file("injected");
    const Args arguments{"a", "b c", "$(touch " + marker + ")"};

    // The recorder's own exit status: this process image was replaced, none waited.
    QCOMPARE(relaunchInChild(recorder, arguments), 0);

    QCOMPARE(stubs.arguments("recorder").value_or(Args{}),
             (Args{"qd", "a", "b c", "$(touch " + marker + ")"}));
    QVERIFY(!QFile::exists(QString::fromStdString(marker)));
}

void StartupRules::relaunchRefusesWhenAlreadyRelaunched()
{
    const StubFolder stubs;
    QCOMPARE(relaunchInChild(stubs.writeRecorder("recorder"), {"qd", "x"}), kRefused);
    QVERIFY(!stubs.recorded("recorder"));
    QCOMPARE(relaunchInChild(stubs.file("missing"), {}), kRefused);
}

// What the starting program does: the application gets "qd" first, never twice.
void StartupRules::startRelaunchedPutsQdFirstOnce_data()
{
    QTest::addColumn<Args>("arguments");
    QTest::addColumn<Args>("expected");
    QTest::addRow("none") << Args{} << Args{"qd"};
    QTest::addRow("without qd") << Args{"a b", "qd"} << Args{"qd", "a b", "qd"};
    QTest::addRow("with qd") << Args{"qd", "--config", "w.ini"} << Args{"qd", "--config", "w.ini"};
}

void StartupRules::startRelaunchedPutsQdFirstOnce()
{
    QFETCH(Args, arguments);
    QFETCH(Args, expected);
    const StubFolder stubs;
    const std::string recorder = stubs.writeRecorder("recorder");
    const pid_t child = fork();
    if (child == 0) {
        startRelaunched(recorder, arguments);
        _exit(kReturned);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);  // the recorder's: the process was replaced
    QCOMPARE(stubs.arguments("recorder").value_or(Args{}), expected);
}

void StartupRules::configPathFromArguments()
{
    QCOMPARE(configPathArgument({"qd", "--config", "a.ini"}), std::string("a.ini"));
    QCOMPARE(configPathArgument({"--config", "a.ini", "qd"}), std::string("a.ini"));
    QCOMPARE(configPathArgument({"qd", "--config=b c.ini"}), std::string("b c.ini"));
    QCOMPARE(configPathArgument({"qd", "--config"}), std::string());
    QCOMPARE(configPathArgument({"qd", "--configx", "a"}), std::string());
}

void StartupRules::firstActivationLayoutOfTheRosterWindow()
{
    SearchPageGeometry roster;
    roster.window = {1010, 642};
    roster.tab = {-1, 46, 1000, 596};
    roster.list = {1, 51, 809, 441};
    roster.welcome = {1, 51, 808, 442};
    roster.searchBox = {298, 10, 301, 34};
    roster.searchButton = {602, 11, 80, 32};
    roster.logo = {236, 254, 332, 39};
    roster.infoLabel = {1, 492, 808, 31};
    roster.siteLabel = {34, 492, 392, 31};
    roster.playLabel = {0, 1, 1000, 594};

    const FirstActivationLayout l = firstActivationLayout(roster);
    QCOMPARE(l.tab, QRect(-1, 46, 1012, 596));
    QCOMPARE(l.list, QRect(1, 51, 1010, 515));
    QCOMPARE(l.welcome, QRect(1, 51, 1010, 515));
    // top 51 + 257.5 - 17 + 3 = 294.5; left 505 - 221 = 284
    QCOMPARE(l.searchBox, QRect(284, 294, 363, 34));
    QCOMPARE(l.searchButton, QRect(646, 295, 80, 32));
    QCOMPARE(l.logo, QRect(339, 194, 332, 39));
    QCOMPARE(l.transparentLabel, QPoint(339, 194));
    QCOMPARE(l.infoLabel, QRect(1, 565, 1008, 31));
    QCOMPARE(l.siteLabel, QRect(1, 565, 1008, 31));
    QCOMPARE(l.playLabel, QRect(0, 1, 1012, 594));
    QCOMPARE(l.playOverlay, l.playLabel);

    // Odd sizes truncate after the floating-point sum.
    roster.window = {801, 501};
    const FirstActivationLayout odd = firstActivationLayout(roster);
    QCOMPARE(odd.list.height(), 501 - 46 - 51 - 31 + 1);  // 374
    QCOMPARE(odd.searchBox.topLeft(), QPoint(int(801 / 2.0 - 221), 51 + 187 - 17 + 3));
    QCOMPARE(odd.logo.left(), int(801 / 2.0 - 166));
}

void StartupRules::searchBoxPlacedByTheSearchOutcome()
{
    using btseeker::search::SearchOutcome;
    QCOMPARE(btseeker::app::searchBoxForOutcome(SearchOutcome::NotSearched, 34), std::nullopt);
    const struct {
        SearchOutcome outcome;
        int width;
    } cases[] = {
        {SearchOutcome::Searching, 301},
        {SearchOutcome::WithResults, 301},
        {SearchOutcome::WithoutResults, 363},
        {SearchOutcome::ConnectionFailed, 363},
    };
    for (const auto &c : cases) {
        const auto box = btseeker::app::searchBoxForOutcome(c.outcome, 34);
        QVERIFY(box);
        QCOMPARE(*box, QRect(298, 10, c.width, 34));
        // The button's left edge lies on the box's last column.
        QCOMPARE(btseeker::app::searchButtonAgainst(*box), QPoint(298 + c.width - 1, 11));
    }
}

void StartupRules::companionsPlacedOverTheMainWindow()
{
    const QRect main(100, 50, 1010, 642);
    const QRect playLabel(0, 1, 1012, 594);
    const CompanionGeometry created{{0, 0, 80, 80}, {0, 0, 248, 594}, {0, 0, 445, 320},
                                    {0, 0, 1400, 42}};

    const CompanionGeometry first = companionsAtFirstActivation(main, 46, playLabel, created);
    QCOMPARE(first.playPause, QRect(100 + 505 - 40, 50 + 47 + 297 - 40, 80, 80));
    QCOMPARE(first.playList, QRect(100 + 1010 - 248, 50 + 46, 248, 594 - 42));
    QCOMPARE(first.openMedia, QRect(100, 50 + 47, 1010, 594));
    QCOMPARE(first.control, QRect(100, 50 + 642 - 42, 1010, 42));

    const CompanionGeometry moved =
        companionsAfterMove(main.translated(-60, 30), 46, playLabel, first);
    QCOMPARE(moved.playList, first.playList.translated(-60, 30));
    QCOMPARE(moved.control, first.control.translated(-60, 30));
    QCOMPARE(moved.playPause, first.playPause.translated(-60, 30));
    QCOMPARE(moved.openMedia, first.openMedia.translated(-60, 30));

    QVERIFY(!companionsFollowMove({0, 0}));
    QVERIFY(companionsFollowMove({0, 1}));
    QVERIFY(companionsFollowMove({-5, 0}));
}

void StartupRules::fadeInLevels()
{
    const std::vector<int> main = btseeker::app::fadeInLevels(15);
    QCOMPARE(main.size(), std::size_t(61));
    QCOMPARE(main.front(), 3);
    QCOMPARE(main[1], 7);
    QCOMPARE(main[58], 250);  // trunc(64 / 15 * 59 - 1) = trunc(250.73)
    QCOMPARE(main.back(), 255);

    QCOMPARE(btseeker::app::fadeInLevels(0), (std::vector<int>{63, 127, 191, 255, 255}));
    QCOMPARE(btseeker::app::fadeInLevels(-3), btseeker::app::fadeInLevels(0));
    QCOMPARE(btseeker::app::fadeInLevels(500).size(), std::size_t(4 * 64 + 1));

    QCOMPARE(opacityLevel(1, 10), 192);
    QCOMPARE(opacityLevel(2, -4), 0);
    QCOMPARE(opacityLevel(2, 300), 255);
    QCOMPARE(opacityLevel(2, 120), 120);
    QCOMPARE(opacityLevel(0, 10), 255);
}

QTEST_GUILESS_MAIN(StartupRules)
#include "tst_startup_rules.moc"
