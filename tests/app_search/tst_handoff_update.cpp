// Hand-offs to the download manager and the player with stub programs that record
// what they were given, the download pages, and the update check end to end with
// the version text the world publishes.

#include "app/search/handoff_actions.h"
#include "app/search/search_page.h"
#include "app/desktop/update_checker.h"
#include "search_test_support.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using searchtest::BoundWindow;
using searchtest::BoxRecorder;
using searchtest::fromGbk;

namespace {

// Characters a shell would act on: the link must arrive exactly as it is.
// No white space: a link holding some is not handed off at all.
const char *const kLink = "magnet:?xt=urn:btih:ABC;$(touch${IFS}pwned)'\"x";

// The version text the world serves, as the update question shows it.
QString servedVersionText()
{
    const auto body = searchtest::world().get("/soft/btseeker/bbxx.txt");
    return body ? fromGbk(*body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
}

bool setVersionText(const QString &text)
{
    const QByteArray query = QUrl::toPercentEncoding(text);
    const auto answer = searchtest::world().get("/_world/version?text=" + query.toStdString());
    return answer && answer->rfind("ok", 0) == 0;
}

}  // namespace

class HandOffUpdateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(searchtest::world().port() > 0); }
    void cleanup()
    {
        searchtest::world().setFault("maker", "normal");
        searchtest::world().setAnnouncedVersion("2.7");
    }

    void handOffs_data();
    void handOffs();
    void downloadPageMenuItems();
    void automaticCheckAsksForNewerVersion_data();
    void automaticCheckAsksForNewerVersion();
    void yesOpensHomePageThenDownloadAddress();
    void manualCheckReportsUpToDate();
};

void HandOffUpdateTest::handOffs_data()
{
    QTest::addColumn<bool>("player");  // the target: player, or the download manager
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");  // captions, in order
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<QString>("page");  // download page opened, if any

    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const QString thunderPage = "/thunder/download.html";
    const QString playerPage = "/thunder/player.html";
    QTest::newRow("thunder installed") << false << true << QList<int>{} << QStringList{} << true
                                       << QString();
    QTest::newRow("thunder missing, yes")
        << false << false << QList<int>{yes} << QStringList{"未安装迅雷"} << false << thunderPage;
    QTest::newRow("thunder missing, no, yes")
        << false << false << QList<int>{no, yes} << QStringList{"未安装迅雷", "强制下载"} << true
        << QString();
    QTest::newRow("thunder missing, no, no")
        << false << false << QList<int>{no, no} << QStringList{"未安装迅雷", "强制下载"} << false
        << QString();
    QTest::newRow("player installed") << true << true << QList<int>{} << QStringList{} << true
                                      << QString();
    QTest::newRow("player missing, yes")
        << true << false << QList<int>{yes} << QStringList{"未安装播放器"} << false << playerPage;
    // Forced, but there is no player to start: silently nothing.
    QTest::newRow("player missing, no, yes")
        << true << false << QList<int>{no, yes} << QStringList{"未安装播放器", "强制播放"}
        << false << QString();
}

void HandOffUpdateTest::handOffs()
{
    QFETCH(bool, player);
    QFETCH(bool, installed);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, handedOver);
    QFETCH(QString, page);

    btseeker::testing::StubFolder stubs;
    btseeker::tools::ToolCommands commands = searchtest::stubTools(stubs);
    if (!installed) {
        commands.magnetHandlerPrefix = "thunder";
        commands.playerCommand = stubs.file("no-player");
    }
    BoxRecorder boxes;
    searchtest::UrlRecorder urls;
    const auto canned =
        searchtest::cannedSearch(searchtest::sourceAPage("one.mkv", kLink, "<li>one.mkv</li>"));
    MainWindow *window = canned.window.get();
    new HandOffActions(*window, *canned.page, commands);
    QCOMPARE(window->searchControls().超级列表框1->count(), 1);
    window->searchControls().超级列表框1->setCurrentRow(0);

    for (int answer : answers)
        boxes.answers.push_back(QMessageBox::StandardButton(answer));
    (player ? window->resultMenu().actionThunderPlayerPlay : window->resultMenu().actionThunderDownload)->trigger();

    QStringList asked;
    for (const MessageBoxRequest &box : boxes.boxes) {
        asked << box.caption;
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.owner, static_cast<QWidget *>(window));
    }
    QCOMPARE(asked, questions);

    const QString program = player ? "player" : "xdg-open";
    if (handedOver) {
        QCOMPARE(searchtest::recordedArguments(stubs, program), QStringList{QString::fromUtf8(kLink)});
    } else {
        QVERIFY(searchtest::laterProgramHasRun(stubs));
        QVERIFY(!stubs.recorded("player"));
        QVERIFY(!stubs.recorded("xdg-open"));
    }
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));

    if (page.isEmpty()) {
        QVERIFY(urls.opened.isEmpty());
    } else {
        QCOMPARE(urls.opened.size(), 1);
        QCOMPARE(urls.opened[0].toString(),
                 QString::fromStdString(searchtest::world().baseUrl()) + page);
    }
}

void HandOffUpdateTest::downloadPageMenuItems()
{
    BoxRecorder boxes;
    searchtest::UrlRecorder urls;
    BoundWindow bound;
    bound.window->mainMenu().actionDownloadThunder->trigger();
    bound.window->mainMenu().actionDownloadThunderPlayer->trigger();
    const QString base = QString::fromStdString(searchtest::world().baseUrl());
    QCOMPARE(urls.opened,
             (QList<QUrl>{QUrl(base + "/thunder/download.html"),
                          QUrl(base + "/thunder/player.html")}));
    QVERIFY(boxes.boxes.empty());
}

void HandOffUpdateTest::automaticCheckAsksForNewerVersion_data()
{
    QTest::addColumn<QString>("versionText");  // empty: the maker's files fail
    QTest::addColumn<bool>("asks");

    const QString address = QStringLiteral(" 下载：http://127.0.0.1:1/d.html");
    QTest::newRow("2.7 is newer") << QStringLiteral("岚星全能搜v2.7") + address << true;
    QTest::newRow("2.6 is not") << QStringLiteral("岚星全能搜v2.6") + address << false;
    QTest::newRow("2.10 reads 2.1") << QStringLiteral("岚星全能搜v2.10") + address << false;
    QTest::newRow("10.0 reads 10") << QStringLiteral("岚星全能搜v10.0") + address << true;
    QTest::newRow("capital V") << QStringLiteral("岚星全能搜V2.7") + address << true;
    QTest::newRow("no 下载 in it") << QStringLiteral("岚星全能搜v2.7 http://127.0.0.1:1/")
                                   << false;
    QTest::newRow("maker unreachable") << QString() << false;
}

void HandOffUpdateTest::automaticCheckAsksForNewerVersion()
{
    QFETCH(QString, versionText);
    QFETCH(bool, asks);
    if (versionText.isEmpty())
        QVERIFY(searchtest::world().setFault("maker", "refuse"));
    else
        QVERIFY(setVersionText(versionText));

    BoxRecorder boxes;
    searchtest::UrlRecorder urls;
    BoundWindow bound;
    QSignalSpy checked(bound.binding.updateChecker, &UpdateChecker::automaticCheckFinished);
    emit bound.window->mainWindowShown();
    QVERIFY(checked.wait(15000));

    if (!asks) {
        QVERIFY(boxes.boxes.empty());
        return;
    }
    QCOMPARE(boxes.boxes.size(), size_t(1));
    const MessageBoxRequest &box = boxes.boxes[0];
    QCOMPARE(box.caption, QStringLiteral("检测到新版本："));
    QCOMPARE(box.text, versionText + QStringLiteral("\n\n是否更新？"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.owner, static_cast<QWidget *>(bound.window.get()));
    QVERIFY(urls.opened.isEmpty());  // answered No
}

void HandOffUpdateTest::yesOpensHomePageThenDownloadAddress()
{
    QVERIFY(searchtest::world().setAnnouncedVersion("2.7"));
    BoxRecorder boxes;
    searchtest::UrlRecorder urls;
    BoundWindow bound;
    boxes.answers = {QMessageBox::Yes};
    QSignalSpy checked(bound.binding.updateChecker, &UpdateChecker::automaticCheckFinished);
    emit bound.window->mainWindowShown();
    QVERIFY(checked.wait(15000));

    QCOMPARE(boxes.boxes.size(), size_t(1));
    const QString served = servedVersionText();
    QCOMPARE(boxes.boxes[0].text, served + QStringLiteral("\n\n是否更新？"));
    // The world's text names the home page first and the download page last.
    const QString base = QString::fromStdString(searchtest::world().baseUrl());
    QCOMPARE(urls.opened, (QList<QUrl>{QUrl(base + "/soft/btseeker/"),
                                       QUrl(base + "/soft/btseeker/download.html")}));

    // A manual check asks again from the text fetched at start-up.
    boxes.answers = {QMessageBox::No};
    bound.window->resultMenu().actionSoftwareUpdate->trigger();
    QCOMPARE(boxes.boxes.size(), size_t(2));
    QCOMPARE(boxes.boxes[1].caption, QStringLiteral("检测到新版本："));
    QCOMPARE(urls.opened.size(), 2);
}

void HandOffUpdateTest::manualCheckReportsUpToDate()
{
    QVERIFY(searchtest::world().setAnnouncedVersion("2.6"));
    BoxRecorder boxes;
    BoundWindow bound;
    QSignalSpy checked(bound.binding.updateChecker, &UpdateChecker::automaticCheckFinished);
    emit bound.window->mainWindowShown();
    QVERIFY(checked.wait(15000));
    QVERIFY(boxes.boxes.empty());
    QVERIFY(!bound.binding.updateChecker->versionInfo().empty());

    for (QAction *item : {bound.window->mainMenu().actionCheckUpdate, bound.window->resultMenu().actionSoftwareUpdate}) {
        boxes.boxes.clear();
        item->trigger();
        QCOMPARE(boxes.boxes.size(), size_t(1));
        const MessageBoxRequest &box = boxes.boxes[0];
        QCOMPARE(box.caption, QStringLiteral("软件更新："));
        QCOMPARE(box.text, QStringLiteral("\"岚星全能搜v2.6\" 已是最新版本，不需要升级。"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

QTEST_MAIN(HandOffUpdateTest)
#include "tst_handoff_update.moc"
