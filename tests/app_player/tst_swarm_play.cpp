// Playing from the swarm in the app: an idle window makes no session; with [play]
// source = peers (and with service-then-peers when the service lists nothing) a magnet
// link fills the play list with the torrent's video files and plays the first from a
// local seeder; choosing another row plays it; Stop ends the stream at once.

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/search/result_menu_controls.h"
#include "app/online/swarm_play.h"
#include "app/widgets/image_button.h"
#include "player_test_support.h"
#include "search/result_store.h"
#include "support/temp_folder.h"
#include "swarm_world/local_seeder.h"
#include "swarm_world/made_torrents.h"

#include <QTest>
#include <QTreeWidget>

#include <filesystem>

using btseeker::config::PlaySource;
using btseeker::playback::PlayerEngine;
namespace fs = std::filesystem;

namespace {

constexpr int kPlayTimeoutMs = 30000;

btseeker::config::Settings peerSettings(const btseeker::testing::TempFolder &folder,
                                        PlaySource source)
{
    btseeker::config::Settings settings = playertest::scriptedSettings();
    settings.source = source;
    settings.cacheFolder = folder.str("cache");
    settings.dht = settings.localDiscovery = settings.portMapping = false;
    settings.metadataTimeoutSeconds = 30;
    return settings;
}

}  // namespace

class SwarmPlayTest : public QObject {
    Q_OBJECT
private slots:
    void anIdleWindowMakesNoSession();
    void aMagnetPlaysItsVideoFilesFromThePeers();
};

void SwarmPlayTest::anIdleWindowMakesNoSession()
{
    btseeker::testing::TempFolder folder;
    playertest::PlayerWindow bound(peerSettings(folder, PlaySource::Service));
    QCOMPARE(bound.window().resultMenu().actionPlayFromPeers->text(), QStringLiteral("边下边播"));
    QVERIFY(!bound.player.swarmPlay->sessionStarted());
    QVERIFY(!fs::exists(folder.path() / "cache"));
}

void SwarmPlayTest::aMagnetPlaysItsVideoFilesFromThePeers()
{
    btseeker::testing::TempFolder folder;
    const fs::path pair = folder.path() / "content" / "pair";
    fs::create_directories(pair);
    const std::string video = btseeker::testing::readFile(BTSEEKER_SAMPLE_VIDEO);
    btseeker::testing::writeFile(pair / "a.mp4", video);
    btseeker::testing::writeFile(pair / "notes.txt", "not a video");
    btseeker::testing::writeFile(pair / "b.mkv", video);
    const auto made = btseeker::testing::makeTorrent(
        folder.path() / "content", "pair", btseeker::testing::TorrentKind::V1, 16 * 1024, {},
        folder.path() / "pair.torrent");
    btseeker::testing::LocalSeeder seeder;
    seeder.seed(made.torrentFile, made.contentFolder);
    const std::string link = btseeker::testing::magnetLink(
        made.infoHash, {"x.pe=127.0.0.1:" + std::to_string(seeder.port())});

    for (const PlaySource source : {PlaySource::Peers, PlaySource::ServiceThenPeers}) {
        btseeker::testing::TempFolder client;
        playertest::ScriptedServices services;  // answers nothing: no file list
        playertest::PlayerWindow bound(peerSettings(client, source), services.factory());
        MainWindow &window = bound.window();
        SwarmPlay &swarmPlay = *bound.player.swarmPlay;
        PlayerEngine &engine = bound.player.playerPage->engine();
        QTreeWidget *list = window.companions().播放列表窗口->文件列表框;

        btseeker::search::SearchResult result;
        result.link = link;
        bound.player.onlinePlay->playResult(0, result);  // a result's activation
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 2, kPlayTimeoutMs);
        // Name and size, in the torrent's order.
        QStringList names = {list->topLevelItem(0)->text(0), list->topLevelItem(1)->text(0)};
        const std::string first = names[0].section(QLatin1Char(' '), 0, 0).toStdString();
        const std::string second = names[1].section(QLatin1Char(' '), 0, 0).toStdString();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("a.mp4 (0.1 MB)"), QStringLiteral("b.mkv (0.1 MB)")}));
        QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);
        QVERIFY(swarmPlay.streamAddress().starts_with("http://127.0.0.1:"));
        QVERIFY(swarmPlay.streamAddress().ends_with("/" + first));

        bound.player.onlinePlay->playRow(1);  // what a double click on the row does
        QTRY_VERIFY_WITH_TIMEOUT(swarmPlay.streamAddress().ends_with("/" + second), kPlayTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);

        window.companions().播放控件窗口->停止按钮->click();
        QVERIFY(swarmPlay.streamAddress().empty());
        QTRY_VERIFY(engine.GetState() != PlayerEngine::kPlaying);
        QVERIFY(swarmPlay.sessionStarted());
    }
}

QTEST_MAIN(SwarmPlayTest)
#include "tst_swarm_play.moc"
