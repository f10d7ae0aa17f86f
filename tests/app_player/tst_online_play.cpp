// Online play of a result: against the local world a double click lists the torrent's
// files, resolves the first one and plays the world's stream (which wants the cookie);
// the failure paths end in their boxes; with scripted services the status texts, the
// next button, the play-list double click and a lookup that replaces a running one.

#include "app/frame/companion_windows.h"
#include "app/widgets/image_button.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/online/online_play.h"
#include "app/player/player_page.h"
#include "app/player/player_page_binding.h"
#include "app/player/player_page_status.h"
#include "playback/address_resolution.h"
#include "player_test_support.h"
#include "search_test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using btseeker::playback::PlayerEngine;
using playertest::waitUntil;

namespace {

constexpr int kPlayTimeoutMs = 30000;
const QString kLookupFailure = QStringLiteral("读取网络资源失败，请返回重试");
const QString kResolveFailure = QStringLiteral("解析失败：请重试或换个资源播放");

QTreeWidget *playList(MainWindow &window) { return window.companions().播放列表窗口->文件列表框; }
// As written: the label's text has line breaks between phrases.
QString caption(MainWindow &window)
{
    return window.companions().打开媒体窗口->标签1->property("caption").toString();
}

using playertest::PlayerWindow;

}  // namespace

class OnlinePlayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(searchtest::world().port() > 0); }
    void cleanup()
    {
        searchtest::world().setFault("address", "normal");
        searchtest::world().setFault("stream", "normal");
    }

    void doubleClickOnAWorldResultListsItsFilesAndPlaysTheFirst();
    void aHashTheWorldDoesNotKnowEndsInTheFailureBoxOnTheSearchPage();
    void aRefusedResolutionShowsItsBoxAndOpensNothing();
    void aStreamTheEngineCannotOpenIsReportedAndPlayGoesOn();
    void anOpenThatMakesNoProgressEndsAtTheRequestTimeOut();
    void statusTextsFollowTheLookupAndTheResolution();
    void nextAndDoubleClickPlayTheirRows();
    void aNewLookupDropsTheRowsOfTheOneItReplaces();
};

void OnlinePlayTest::doubleClickOnAWorldResultListsItsFilesAndPlaysTheFirst()
{
    PlayerWindow bound(playertest::worldPlaySettings());
    MainWindow &window = bound.window();
    QVERIFY(bound.player.playerPage->engineCreated());
    QVERIFY(searchtest::searchWithEnter(*bound.search, QStringLiteral("Nirvana")));
    QListWidget *results = window.searchControls().超级列表框1;
    QVERIFY(results->count() > 0);
    results->setCurrentRow(0);
    QVERIFY(results->item(0)->text().contains(QStringLiteral("琅琊榜")));
    const QRect row = results->visualItemRect(results->item(0));
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, row.center());

    QCOMPARE(window.frame().高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    QTRY_COMPARE_WITH_TIMEOUT(playList(window)->topLevelItemCount(), 3, kPlayTimeoutMs);
    QVERIFY(playList(window)->topLevelItem(0)->text(0).startsWith(
        QStringLiteral("0 琅琊榜 Nirvana in Fire E01.mkv ")));
    QVERIFY(playList(window)->topLevelItem(2)->text(1).isEmpty());

    PlayerEngine &engine = bound.player.playerPage->engine();
    QVERIFY2(waitUntil([&] { return engine.GetState() == PlayerEngine::kPlaying; },
                       kPlayTimeoutMs),
             engine.LastError().c_str());
    QVERIFY(engine.GetDuration() > 4000);
    QVERIFY(engine.GetConfig(btseeker::playback::kStreamCookieItem).starts_with("FTN5K="));
    QCOMPARE(playList(window)->currentItem(), playList(window)->topLevelItem(0));
    // Playback runs: the open-media panel is gone and 标签1 is empty.
    QTRY_VERIFY(!window.companions().打开媒体窗口->isVisible());
    QCOMPARE(caption(window), QString());
    QVERIFY(!bound.player.playerPage->state().openPending);

    // "结束播放并返回搜索" closes the engine and shows the search page.
    window.playerMenu().actionEndPlay->trigger();
    QCOMPARE(window.frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
    QVERIFY(waitUntil([&] { return engine.GetState() == PlayerEngine::kNothingOpen; }));
}

void OnlinePlayTest::aHashTheWorldDoesNotKnowEndsInTheFailureBoxOnTheSearchPage()
{
    PlayerWindow bound(playertest::worldPlaySettings());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    QSignalSpy finished(bound.player.onlinePlay, &OnlinePlay::lookupFinished);
    btseeker::search::SearchResult unknown;
    // A tracker's port has a ":" of its own: the hash parameter names the torrent.
    unknown.link = "magnet:?xt=urn:btih:" + std::string(40, '0')
                   + "&tr=udp://tracker.test:1337/announce";
    emit bound.search->binding.searchPage->resultActivated(0, unknown);
    QCOMPARE(bound.player.playerPage->state().lookupHash, std::string(40, '0'));
    QCOMPARE(window.frame().高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    QCOMPARE(caption(window), QStringLiteral("读取网络资源中，请稍等......"));
    QVERIFY(!bound.player.playerPage->panel().showsPicture());

    QVERIFY(finished.wait(kPlayTimeoutMs));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("解析错误"));
    QCOMPARE(boxes.boxes[0].text, kLookupFailure);
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes[0].owner, &window);
    QCOMPARE(window.frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
    QCOMPARE(caption(window), QString());
    QVERIFY(bound.player.playerPage->panel().showsPicture());  // idleLogo again
    QVERIFY(!bound.player.playerPage->state().lookupBusy);
    QVERIFY(!bound.player.playerPage->state().openPending);  // nothing is asked of the engine
    QTRY_VERIFY(!window.companions().播放控件窗口->时钟1->isActive());  // its next tick stops it
    QCOMPARE(playList(window)->topLevelItemCount(), 0);
    QCOMPARE(bound.player.playerPage->engine().GetState(), PlayerEngine::kNothingOpen);
}

void OnlinePlayTest::aRefusedResolutionShowsItsBoxAndOpensNothing()
{
    QVERIFY(searchtest::world().setFault("address", "garbage"));
    PlayerWindow bound(playertest::worldPlaySettings());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    QSignalSpy resolved(bound.player.onlinePlay, &OnlinePlay::resolutionFinished);
    QSignalSpy engineStates(bound.player.playerPage, &PlayerPage::engineStateChanged);
    bound.player.onlinePlay->startFileListLookup(
        "d34f57f9d3ce5b7f6a84adf1968b52b9385ee109");

    QVERIFY(resolved.wait(kPlayTimeoutMs));
    QCOMPARE(resolved.first().first().toBool(), false);
    QCOMPARE(playList(window)->topLevelItemCount(), 3);
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("解析错误"));
    QCOMPARE(boxes.boxes[0].text, kResolveFailure);
    QCOMPARE(caption(window), kResolveFailure);
    // The player stays on its page with the failure shown; nothing was handed to the engine.
    QCOMPARE(window.frame().高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    PlayerPage &player = *bound.player.playerPage;
    QVERIFY(player.state().lookupBusy);
    QVERIFY(player.state().playAddress.empty());
    QVERIFY(player.engine().GetConfig(btseeker::playback::kStreamCookieItem).empty());
    QCOMPARE(engineStates.size(), 0);  // an Open would have reported 0 -> 1 at once
    QVERIFY(!player.panel().showsPicture());
    QVERIFY(!player.state().openPending);  // the failure ended the open
    player.statusUpdater().step();  // the ticks keep the failure shown
    QCOMPARE(caption(window), kResolveFailure);

    // Once the user has been on another page the player page is idle again, and the
    // status updater has nothing to tick for elsewhere.
    window.showSearchPage();
    QTRY_VERIFY(!window.companions().播放控件窗口->时钟1->isActive());
    window.showPlayerPage();
    QCOMPARE(caption(window), QString());
    QVERIFY(player.panel().showsPicture());
    QVERIFY(!player.state().lookupBusy);
}

// The world's stream answers with bytes that are no video: the engine gives up on the
// open, 标签1 says so, nothing stays pending, and another row plays.
void OnlinePlayTest::aStreamTheEngineCannotOpenIsReportedAndPlayGoesOn()
{
    QVERIFY(searchtest::world().setFault("stream", "garbage"));
    PlayerWindow bound(playertest::worldPlaySettings());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    PlayerPage &player = *bound.player.playerPage;
    QSignalSpy failed(&player, &PlayerPage::openFailed);
    bound.player.onlinePlay->startFileListLookup(
        "d34f57f9d3ce5b7f6a84adf1968b52b9385ee109");

    QVERIFY(failed.wait(kPlayTimeoutMs));
    const QString text = failed.first().first().toString();
    QCOMPARE(text, PlayerPage::openFailureText(PlayerEngine::OpenFailure::NotMedia));
    QCOMPARE(caption(window), text);
    QVERIFY(!player.panel().showsPicture());
    QVERIFY(!player.state().openPending);
    QCOMPARE(player.engine().GetState(), PlayerEngine::kNothingOpen);
    QVERIFY(boxes.boxes.empty());
    player.statusUpdater().step();  // the ticks leave the report on
    QCOMPARE(caption(window), text);
    QVERIFY(window.companions().打开媒体窗口->isVisible());

    QVERIFY(searchtest::world().setFault("stream", "normal"));
    bound.player.onlinePlay->playRow(1);
    QVERIFY2(waitUntil([&] { return player.engine().GetState() == PlayerEngine::kPlaying; },
                       kPlayTimeoutMs),
             player.engine().LastError().c_str());
    QCOMPARE(player.state().currentEntryRow, 1);
    QCOMPARE(caption(window), QString());
    QCOMPARE(failed.size(), 1);
}

// The stream server never answers: after the request time-out the player gives the
// open up, stops the engine and says so.
void OnlinePlayTest::anOpenThatMakesNoProgressEndsAtTheRequestTimeOut()
{
    QVERIFY(searchtest::world().setFault("stream", "silent"));
    btseeker::config::Settings settings = playertest::worldPlaySettings();
    settings.requestTimeoutSeconds = 2;
    PlayerWindow bound(settings);
    PlayerPage &player = *bound.player.playerPage;
    QCOMPARE(player.openTimeoutMs(), 2000);
    QSignalSpy failed(&player, &PlayerPage::openFailed);
    QSignalSpy states(&player, &PlayerPage::engineStateChanged);
    bound.player.onlinePlay->startFileListLookup(
        "d34f57f9d3ce5b7f6a84adf1968b52b9385ee109");

    QVERIFY(failed.wait(kPlayTimeoutMs));
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("超时")));
    QCOMPARE(caption(bound.window()), failed.first().first().toString());
    QVERIFY(waitUntil([&] { return player.engine().GetState() == PlayerEngine::kNothingOpen; }));
    QVERIFY(!player.state().openPending);
    QList<int> passed;
    for (const QList<QVariant> &change : states)
        passed << change.at(1).toInt();
    QCOMPARE(passed, (QList<int>{PlayerEngine::kOpening, PlayerEngine::kClosing,
                                 PlayerEngine::kNothingOpen}));
}

void OnlinePlayTest::statusTextsFollowTheLookupAndTheResolution()
{
    playertest::ScriptedServices services;
    services.answer("/req_subBT/", playertest::vodAnswer(2));
    services.hold("/req_subBT/");
    services.hold("/app/20.php");
    PlayerWindow bound(playertest::scriptedSettings(), services.factory());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;

    bound.player.onlinePlay->startFileListLookup("ABC123");
    QCOMPARE(caption(window), QStringLiteral("读取网络资源中，请稍等......"));
    QTRY_VERIFY(window.companions().打开媒体窗口->isVisible());  // the status updater shows the panel

    services.release("/req_subBT/");
    QTRY_COMPARE(caption(window), QStringLiteral("解析视频中，请稍等......"));
    QCOMPARE(playList(window)->topLevelItemCount(), 2);
    bound.player.playerPage->statusUpdater().step();  // a tick keeps the status
    QCOMPARE(caption(window), QStringLiteral("解析视频中，请稍等......"));
    QVERIFY(!bound.player.playerPage->panel().showsPicture());
    QVERIFY(window.companions().打开媒体窗口->isVisible());

    services.release("/app/20.php");  // an empty answer: no cookie
    QTRY_COMPARE(caption(window), kResolveFailure);
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QCOMPARE(services.requestsContaining("/app/20.php?url="), 1);
    QCOMPARE(services.requestsContaining("&u=0"), 1);
}

void OnlinePlayTest::nextAndDoubleClickPlayTheirRows()
{
    playertest::ScriptedServices services;
    services.answer("/req_subBT/", playertest::vodAnswer(4));
    PlayerWindow bound(playertest::scriptedSettings(), services.factory());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    QSignalSpy resolved(bound.player.onlinePlay, &OnlinePlay::resolutionFinished);

    bound.player.onlinePlay->startFileListLookup("ABC123");
    QTRY_COMPARE_WITH_TIMEOUT(resolved.size(), 1, 10000);
    window.companions().播放控件窗口->下一个按钮->click();
    QTRY_COMPARE_WITH_TIMEOUT(resolved.size(), 2, 10000);
    QCOMPARE(bound.player.playerPage->state().currentEntryRow, 1);

    QTreeWidget *list = playList(window);
    window.companions().播放列表窗口->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.companions().播放列表窗口));
    const QRect row = list->visualItemRect(list->topLevelItem(3));
    // A user's double click: a click, then the second press that makes it double.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE_WITH_TIMEOUT(resolved.size(), 3, 10000);
    QCOMPARE(bound.player.playerPage->state().currentEntryRow, 3);
    // The next button after the last row does nothing: no resolution is started.
    QTRY_VERIFY(!bound.player.onlinePlay->running());
    window.companions().播放控件窗口->下一个按钮->click();
    QVERIFY(!bound.player.onlinePlay->running());
    QCOMPARE(resolved.size(), 3);

    // Same torrent, same request code: only the "&u=" value differs.
    const std::vector<std::string> requests = services.requests();
    std::vector<std::string> addressRequests;
    for (const std::string &url : requests)
        if (url.find("/app/20.php") != std::string::npos)
            addressRequests.push_back(url);
    QCOMPARE(addressRequests.size(), size_t(3));
    const auto code = [](const std::string &url) { return url.substr(0, url.find("&u=")); };
    QCOMPARE(code(addressRequests[1]), code(addressRequests[0]));
    QVERIFY(addressRequests[0].ends_with("&u=0"));
    QVERIFY(addressRequests[1].ends_with("&u=1"));
    QVERIFY(addressRequests[2].ends_with("&u=3"));
}

void OnlinePlayTest::aNewLookupDropsTheRowsOfTheOneItReplaces()
{
    playertest::ScriptedServices services;
    services.answer("/OLD/", playertest::vodAnswer(1000, "old "));
    services.answer("/NEW/", playertest::vodAnswer(2, "new "));
    services.hold("/OLD/");
    PlayerWindow bound(playertest::scriptedSettings(), services.factory());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    QSignalSpy listed(bound.player.onlinePlay, &OnlinePlay::lookupFinished);

    bound.player.onlinePlay->startFileListLookup("OLD");
    QTRY_COMPARE(services.requestsContaining("/OLD/"), 1);
    bound.player.onlinePlay->startFileListLookup("NEW");
    QVERIFY(listed.wait(10000));
    services.release("/OLD/");
    QVERIFY(bound.player.onlinePlay->waitForWorkers(10000));
    QCoreApplication::processEvents();  // whatever the old worker posted

    QCOMPARE(listed.size(), 1);
    QTreeWidget *list = playList(window);
    QCOMPARE(list->topLevelItemCount(), 2);
    QVERIFY(list->topLevelItem(0)->text(0).startsWith(QStringLiteral("0 new 0.mp4 ")));
    QCOMPARE(bound.player.playerPage->state().lookupHash, std::string("NEW"));
    // The old lookup was cancelled while it waited: it asked no fallback and no address.
    QCOMPARE(services.requestsContaining("/80/bts.php?url=OLD"), 0);
}

QTEST_MAIN(OnlinePlayTest)
#include "tst_online_play.moc"
