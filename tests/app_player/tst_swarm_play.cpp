// Playing from the swarm in the app: an idle window makes no session; with [play]
// source = peers (and with service-then-peers when the service lists nothing, or lists
// the files but gives no address) a magnet link fills the play list with the torrent's
// video files and plays from a local seeder; the Next button and the rows play the
// others, also after Stop; a play stopped (or its window closed) while the swarm still
// opens its torrent never plays; a .torrent brings its own trackers; "保存视频…" copies a
// complete file and refuses one that is not; a full cache disk ends the stream with a
// box.

#include "app/frame/companion_windows.h"
#include "app/frame/frame_controls.h"
#include "app/frame/main_window.h"
#include "app/opening/local_open.h"
#include "app/player/player_menu_controls.h"
#include "app/search/result_menu_controls.h"
#include "app/online/swarm_play.h"
#include "app/player/player_page.h"
#include "app/player/player_page_status.h"
#include "app/widgets/image_button.h"
#include "player_test_support.h"
#include "search/result_store.h"
#include "search_test_support.h"
#include "support/temp_folder.h"
#include "swarm_world/announce_tracker.h"
#include "swarm_world/local_seeder.h"
#include "swarm_world/made_torrents.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

using btseeker::config::PlaySource;
using btseeker::playback::PlayerEngine;
namespace fs = std::filesystem;
namespace testing = btseeker::testing;

namespace {

constexpr int kPlayTimeoutMs = 30000;

btseeker::config::Settings peerSettings(const testing::TempFolder &folder, PlaySource source)
{
    btseeker::config::Settings settings = playertest::scriptedSettings();
    settings.source = source;
    settings.cacheFolder = folder.str("cache");
    settings.dht = settings.localDiscovery = settings.portMapping = false;
    settings.metadataTimeoutSeconds = 30;
    return settings;
}

// folder/content/set with the sample video as each of names and a text file between
// them, as a v1 torrent with the trackers given, seeded on loopback. shortened: the
// seeder's copy of the last video holds only its first half, so it never completes.
struct SeededSet {
    testing::MadeTorrent torrent;
    std::string video;
    testing::LocalSeeder seeder;
    std::string link() const
    {
        return testing::magnetLink(torrent.infoHash, {"x.pe=127.0.0.1:" + std::to_string(seeder.port())});
    }
};

std::unique_ptr<SeededSet> seedSet(const testing::TempFolder &folder,
                                   const std::vector<std::string> &names,
                                   const std::vector<std::string> &trackers = {},
                                   bool shortened = false)
{
    auto set = std::make_unique<SeededSet>();
    const fs::path content = folder.path() / "content" / "set";
    fs::create_directories(content);
    set->video = testing::readFile(BTSEEKER_SAMPLE_VIDEO);
    testing::writeFile(content / "notes.txt", "not a video");
    for (const std::string &name : names)
        testing::writeFile(content / name, set->video);
    set->torrent = testing::makeTorrent(folder.path() / "content", "set", testing::TorrentKind::V1,
                                        16 * 1024, trackers, folder.path() / "set.torrent");
    if (shortened)
        testing::writeFile(content / names.back(), set->video.substr(0, set->video.size() / 2));
    set->seeder.seed(set->torrent.torrentFile, set->torrent.contentFolder, !shortened);
    return set;
}

std::string playing(SwarmPlay &swarmPlay)
{
    const std::string address = swarmPlay.streamAddress();
    return address.substr(address.find_last_of('/') + 1);
}

}  // namespace

class SwarmPlayTest : public QObject {
    Q_OBJECT
private slots:
    void anIdleWindowMakesNoSession();
    void aMagnetPlaysItsVideoFilesFromThePeers();
    void theSwarmPlaysTheRowTheServiceGaveNoAddressFor();
    void aPlayStoppedWhileTheSwarmOpensNeverPlays_data();
    void aPlayStoppedWhileTheSwarmOpensNeverPlays();
    void aTorrentFileBringsItsOwnTrackers();
    void aCompleteVideoIsSavedWhereTheUserChooses();
    void aFullCacheDiskEndsTheStreamWithABox();
    void captionsStayWhileTheyHoldOnThePlayerPage();
};

void SwarmPlayTest::anIdleWindowMakesNoSession()
{
    testing::TempFolder folder;
    playertest::PlayerWindow bound(peerSettings(folder, PlaySource::Service));
    QCOMPARE(bound.window().resultMenu().actionPlayFromPeers->text(), QStringLiteral("边下边播"));
    QVERIFY(!bound.player.swarmPlay->sessionStarted());
    QVERIFY(!fs::exists(folder.path() / "cache"));
}

void SwarmPlayTest::aMagnetPlaysItsVideoFilesFromThePeers()
{
    testing::TempFolder folder;
    const auto set = seedSet(folder, {"a.mp4", "b.mkv", "c.mp4"});

    for (const PlaySource source : {PlaySource::Peers, PlaySource::ServiceThenPeers}) {
        testing::TempFolder client;
        playertest::ScriptedServices services;  // answers nothing: no file list
        playertest::PlayerWindow bound(peerSettings(client, source), services.factory());
        MainWindow &window = bound.window();
        SwarmPlay &swarmPlay = *bound.player.swarmPlay;
        PlayerEngine &engine = bound.player.playerPage->engine();
        QTreeWidget *list = window.companions().播放列表窗口->文件列表框;

        btseeker::search::SearchResult result;
        result.link = set->link();
        bound.player.onlinePlay->playResult(0, result);  // a result's activation
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 3, kPlayTimeoutMs);
        // Name and size, in the torrent's order.
        QStringList names;
        std::vector<std::string> order;
        for (int row = 0; row < 3; ++row) {
            names << list->topLevelItem(row)->text(0);
            order.push_back(names.back().section(QLatin1Char(' '), 0, 0).toStdString());
        }
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("a.mp4 (0.1 MB)"), QStringLiteral("b.mkv (0.1 MB)"),
                                     QStringLiteral("c.mp4 (0.1 MB)")}));
        QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);
        QVERIFY(swarmPlay.streamAddress().starts_with("http://127.0.0.1:"));
        QCOMPARE(playing(swarmPlay), order[0]);
        QTRY_VERIFY(!swarmPlay.streamProgress().isEmpty());

        // The Next button, twice: each time the row after the one the swarm played.
        for (const int row : {1, 2}) {
            window.companions().播放控件窗口->下一个按钮->click();
            QTRY_COMPARE_WITH_TIMEOUT(playing(swarmPlay), order[static_cast<std::size_t>(row)], kPlayTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);
        }

        window.companions().播放控件窗口->停止按钮->click();
        QVERIFY(swarmPlay.streamAddress().empty());
        QTRY_VERIFY(engine.GetState() != PlayerEngine::kPlaying);
        QVERIFY(swarmPlay.sessionStarted());

        // A row chosen after Stop comes from the swarm again, not from the service.
        bound.player.onlinePlay->playRow(1);  // what a double click on the row does
        QTRY_COMPARE_WITH_TIMEOUT(playing(swarmPlay), order[1], kPlayTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);
        QCOMPARE(services.requestsContaining("address.test"), 0);

        // Another medium takes the engine over: its captions are no longer the swarm's.
        QTRY_VERIFY(!swarmPlay.streamProgress().isEmpty());
        bound.player.playerPage->openAddress(BTSEEKER_SAMPLE_VIDEO);
        QCOMPARE(swarmPlay.streamProgress(), QString());
    }
}

void SwarmPlayTest::theSwarmPlaysTheRowTheServiceGaveNoAddressFor()
{
    testing::TempFolder folder;
    const auto set = seedSet(folder, {"v0.mp4", "v1.mp4", "v2.mp4"});
    testing::TempFolder client;
    playertest::ScriptedServices services;
    // The service lists one file of the three; the address service answers nothing.
    services.answer("vod.test", "{\"ret\":0,\"msg\":\"ok\",\"subfiles\":[\r\n{\"name\":\"v2.mp4\","
                                "\"index\":2,\"file_size\":1000,\"file_type\":\"video\"}]}\r\n");
    playertest::PlayerWindow bound(peerSettings(client, PlaySource::ServiceThenPeers), services.factory());
    searchtest::BoxRecorder boxes;
    SwarmPlay &swarmPlay = *bound.player.swarmPlay;
    QSignalSpy resolved(bound.player.onlinePlay, &OnlinePlay::resolutionFinished);

    btseeker::search::SearchResult result;
    result.link = set->link();
    bound.player.onlinePlay->playResult(0, result);
    QTRY_COMPARE_WITH_TIMEOUT(resolved.size(), 1, kPlayTimeoutMs);
    QCOMPARE(resolved.first().first().toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(playing(swarmPlay), std::string("v2.mp4"), kPlayTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(bound.player.playerPage->engine().GetState(), PlayerEngine::kPlaying,
                              kPlayTimeoutMs);
    QCOMPARE(bound.window().companions().播放列表窗口->文件列表框->topLevelItemCount(), 3);
    QVERIFY(boxes.boxes.empty());  // the service's failure is not the user's concern
}

void SwarmPlayTest::aPlayStoppedWhileTheSwarmOpensNeverPlays_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("停止按钮") << QStringLiteral("stop");
    QTest::newRow("结束播放并返回搜索") << QStringLiteral("end");
    QTest::newRow("another page") << QStringLiteral("page");
    QTest::newRow("window closed") << QStringLiteral("close");
}

void SwarmPlayTest::aPlayStoppedWhileTheSwarmOpensNeverPlays()
{
    QFETCH(QString, how);
    testing::TempFolder folder;
    const auto set = seedSet(folder, {"film.mp4"});
    testing::TempFolder client;
    btseeker::config::Settings settings = peerSettings(client, PlaySource::Peers);
    settings.metadataTimeoutSeconds = 600;  // only a stop ends the wait within the test
    auto bound = std::make_unique<playertest::PlayerWindow>(settings);
    MainWindow &window = bound->window();
    SwarmPlay &swarmPlay = *bound->player.swarmPlay;
    QSignalSpy failed(&swarmPlay, &SwarmPlay::failed);
    QSignalSpy listed(&swarmPlay, &SwarmPlay::filesListed);

    // No peer is named: the metadata never comes. The first play: the session is still
    // being made when the play is stopped.
    swarmPlay.playLink(testing::magnetLink(set->torrent.infoHash, {}));
    QCOMPARE(bound->player.playerPage->panel().caption(), QStringLiteral("正在从节点获取文件列表"));
    if (how == QStringLiteral("close")) {
        bound.reset();
        QVERIFY(testing::listTree(client.path() / "cache").empty());
        return;
    }
    if (how == QStringLiteral("stop"))
        window.companions().播放控件窗口->停止按钮->click();
    else if (how == QStringLiteral("end"))
        window.playerMenu().actionEndPlay->trigger();
    else
        window.frame().高级选择夹1->setCurrentIndex(MainWindow::SearchPage);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kPlayTimeoutMs);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("无法从节点获取文件列表：已停止"));
    QCOMPARE(listed.size(), 0);
    QVERIFY(swarmPlay.streamAddress().empty());

    // The same torrent, with its seeder, plays at once after it.
    swarmPlay.playLink(set->link());
    QTRY_COMPARE_WITH_TIMEOUT(playing(swarmPlay), std::string("film.mp4"), kPlayTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(bound->player.playerPage->engine().GetState(), PlayerEngine::kPlaying,
                              kPlayTimeoutMs);
}

void SwarmPlayTest::aTorrentFileBringsItsOwnTrackers()
{
    testing::TempFolder folder;
    testing::AnnounceTracker tracker;
    const auto set = seedSet(folder, {"only.mp4"}, {tracker.announceUrl()});
    tracker.setPeerPorts({set->seeder.port()});
    testing::TempFolder client;
    playertest::PlayerWindow bound(peerSettings(client, PlaySource::Peers));
    // As from the command line, a drop or the open-torrent dialog.
    bound.player.localOpen->openDroppedFile(QString::fromStdString(set->torrent.torrentFile.string()));
    QTRY_COMPARE_WITH_TIMEOUT(playing(*bound.player.swarmPlay), std::string("only.mp4"), kPlayTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(bound.player.playerPage->engine().GetState(), PlayerEngine::kPlaying,
                              kPlayTimeoutMs);
    QVERIFY(tracker.announces() > 0);
}

void SwarmPlayTest::aCompleteVideoIsSavedWhereTheUserChooses()
{
    testing::TempFolder folder;
    const auto set = seedSet(folder, {"whole.mp4", "half.mp4"}, {}, true);
    testing::TempFolder client;
    playertest::PlayerWindow bound(peerSettings(client, PlaySource::Peers));
    searchtest::BoxRecorder boxes;
    MainWindow &window = bound.window();
    SwarmPlay &swarmPlay = *bound.player.swarmPlay;
    QAction *save = window.playerMenu().actionSaveVideo;
    QVERIFY(!save->isVisible());
    // The user picks a link to a file outside the folder: the link is replaced, the
    // file it named is left alone.
    const fs::path outside = folder.path() / "outside.mp4";
    testing::writeFile(outside, "keep me");
    fs::create_directories(folder.path() / "saved");
    const fs::path chosen = folder.path() / "saved" / "film.mp4";
    fs::create_symlink(outside, chosen);
    QStringList suggested;
    swarmPlay.setSaveChooser([&](QWidget *, const QString &, const QString &name) {
        suggested << name;
        return QString::fromStdString(chosen.string());
    });
    QSignalSpy saved(&swarmPlay, &SwarmPlay::videoSaved);

    QTreeWidget *list = window.companions().播放列表窗口->文件列表框;
    const auto rowOf = [list](const QString &name) {
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0).startsWith(name))
                return row;
        return -1;
    };
    swarmPlay.playLink(set->link());
    QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 2, kPlayTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!swarmPlay.streamAddress().empty(), kPlayTimeoutMs);
    bound.player.onlinePlay->playRow(rowOf(QStringLiteral("whole.mp4")));
    QTRY_COMPARE_WITH_TIMEOUT(playing(swarmPlay), std::string("whole.mp4"), kPlayTimeoutMs);
    QVERIFY(save->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(swarmPlay.playingFileComplete(), kPlayTimeoutMs);
    save->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, kPlayTimeoutMs);
    QCOMPARE(saved.first().at(1).toString(), QString());
    QCOMPARE(suggested, QStringList{QStringLiteral("whole.mp4")});
    QVERIFY(!fs::is_symlink(chosen));
    QVERIFY(testing::readFile(chosen) == set->video);
    QCOMPARE(testing::readFile(outside), std::string("keep me"));
    QCOMPARE(testing::listTree(folder.path() / "saved"), std::vector<std::string>{"film.mp4"});

    // The half the seeder has never makes the other file complete.
    bound.player.onlinePlay->playRow(rowOf(QStringLiteral("half.mp4")));
    QTRY_COMPARE_WITH_TIMEOUT(playing(swarmPlay), std::string("half.mp4"), kPlayTimeoutMs);
    save->trigger();
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes.front().text, QStringLiteral("这个视频还没有下载完。下载完并校验过后才能保存。"));
    QCOMPARE(suggested.size(), 1);  // no dialog for it
    QCOMPARE(saved.size(), 1);

    window.companions().播放控件窗口->停止按钮->click();
    QVERIFY(!save->isVisible());
}

void SwarmPlayTest::aFullCacheDiskEndsTheStreamWithABox()
{
    testing::TempFolder folder;
    const auto set = seedSet(folder, {"film.mp4"});
    testing::TempFolder client;
    // Every write to the cache's copy of the file is refused for want of room.
    fs::create_directories(client.path() / "cache" / set->torrent.infoHash / "set");
    fs::create_symlink("/dev/full", client.path() / "cache" / set->torrent.infoHash / "set" / "film.mp4");
    playertest::PlayerWindow bound(peerSettings(client, PlaySource::Peers));
    searchtest::BoxRecorder boxes;
    SwarmPlay &swarmPlay = *bound.player.swarmPlay;
    QSignalSpy failed(&swarmPlay, &SwarmPlay::failed);

    swarmPlay.playLink(set->link());
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kPlayTimeoutMs);
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral("磁盘已满")), qPrintable(failed.first().first().toString()));
    QCOMPARE(boxes.boxes.size(), std::size_t(1));
    QCOMPARE(boxes.boxes.front().text, failed.first().first().toString());
    QTRY_COMPARE(bound.player.playerPage->panel().caption(), failed.first().first().toString());
    QVERIFY(swarmPlay.streamAddress().empty());
    QVERIFY(bound.player.playerPage->engine().GetState() != PlayerEngine::kPlaying);

    // The app goes on: the same torrent plays once the disk has room again.
    fs::remove(client.path() / "cache" / set->torrent.infoHash / "set" / "film.mp4");
    bound.player.onlinePlay->playRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(bound.player.playerPage->engine().GetState(), PlayerEngine::kPlaying,
                              kPlayTimeoutMs);
}

// The status updater's ticks on the player page leave a waiting caption while the wait
// lasts and a failure until the user leaves the page or plays again; leaving gives a
// wait up, and the page is idle when he comes back.
void SwarmPlayTest::captionsStayWhileTheyHoldOnThePlayerPage()
{
    testing::TempFolder folder;
    const auto set = seedSet(folder, {"film.mp4"});
    testing::TempFolder textFolder;
    const auto textOnly = seedSet(textFolder, {});
    testing::TempFolder client;
    playertest::PlayerWindow bound(peerSettings(client, PlaySource::Peers));
    MainWindow &window = bound.window();
    PlayerPage &player = *bound.player.playerPage;
    SwarmPlay &swarmPlay = *bound.player.swarmPlay;
    QSignalSpy failed(&swarmPlay, &SwarmPlay::failed);
    const auto held = [&](const QString &text) {
        player.statusUpdater().step();  // a tick of 时钟1
        return player.panel().caption() == text && !player.panel().showsPicture();
    };
    const auto idleAfterAVisitElsewhere = [&] {
        window.showSearchPage();
        QTimer *ticker = window.companions().播放控件窗口->时钟1;
        const bool quiet = QTest::qWaitFor([ticker] { return !ticker->isActive(); });
        window.showPlayerPage();
        return quiet && player.panel().caption().isEmpty() && player.panel().showsPicture()
               && !player.state().lookupBusy && !player.state().openPending;
    };

    // No peer answers: the wait for the file list shows until the user leaves.
    swarmPlay.playLink(testing::magnetLink(std::string(40, 'a'), {"x.pe=127.0.0.1:1"}));
    QVERIFY(held(QStringLiteral("正在从节点获取文件列表")));
    QVERIFY(idleAfterAVisitElsewhere());
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kPlayTimeoutMs);  // the wait's end: stopped
    player.statusUpdater().step();  // the page stays idle
    QVERIFY(player.panel().caption().isEmpty() && player.panel().showsPicture());
    QVERIFY(!player.state().lookupBusy && !player.state().openPending);

    swarmPlay.playLink(textOnly->link());
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, kPlayTimeoutMs);
    QCOMPARE(failed.last().first().toString(), QStringLiteral("这个资源里没有视频文件"));
    QVERIFY(held(QStringLiteral("这个资源里没有视频文件")));
    QVERIFY(!player.state().openPending);
    QVERIFY(idleAfterAVisitElsewhere());

    // A file the torrent does not hold, asked for while another plays.
    PlayerEngine &engine = player.engine();
    swarmPlay.playLink(set->link());
    QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);
    swarmPlay.playFile(99);
    QCOMPARE(failed.size(), 3);
    const QString text = failed.last().first().toString();
    QVERIFY2(text.startsWith(QStringLiteral("无法播放：")), qPrintable(text));
    QTRY_COMPARE(engine.GetState(), PlayerEngine::kNothingOpen);
    QVERIFY(held(text));
    bound.player.onlinePlay->playRow(0);  // the next play takes the page over
    QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);
    QTRY_COMPARE(player.panel().caption(), QString());
}

QTEST_MAIN(SwarmPlayTest)
#include "tst_swarm_play.moc"
