// Continue watching of a torrent's file: a file played from the video-on-demand service
// or from the swarm is kept under its torrent and file index, and "最近播放" opens that
// file again (not the torrent's first) where it stopped.

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/online/swarm_play.h"
#include "app/player/play_resume.h"
#include "app/widgets/image_button.h"
#include "history/history_keeper.h"
#include "history/play_key.h"
#include "player_test_support.h"
#include "search/result_store.h"
#include "search_test_support.h"
#include "support/temp_folder.h"
#include "torrent/magnet.h"
#include "swarm_world/local_seeder.h"
#include "swarm_world/made_torrents.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>

using btseeker::config::PlaySource;
using btseeker::playback::PlayerEngine;
namespace fs = std::filesystem;
namespace testing = btseeker::testing;

namespace {

constexpr int kPlayTimeoutMs = 30000;

// a.mp4 and b.mp4, each the five-second sample, as one torrent seeded on loopback.
struct SeededPair {
    testing::MadeTorrent torrent;
    testing::LocalSeeder seeder;
};

std::unique_ptr<SeededPair> seedPair(const testing::TempFolder &folder)
{
    auto pair = std::make_unique<SeededPair>();
    const fs::path content = folder.path() / "content" / "pair";
    fs::create_directories(content);
    const std::string video = testing::readFile(BTSEEKER_SAMPLE_VIDEO);
    for (const char *name : {"a.mp4", "b.mp4"})
        testing::writeFile(content / name, video);
    pair->torrent = testing::makeTorrent(folder.path() / "content", "pair", testing::TorrentKind::V1,
                                         16 * 1024, {}, folder.path() / "pair.torrent");
    pair->seeder.seed(pair->torrent.torrentFile, pair->torrent.contentFolder);
    return pair;
}

QTreeWidget *playList(MainWindow &window) { return window.companions().播放列表窗口->文件列表框; }

}  // namespace

class PlayResumeTest : public QObject {
    Q_OBJECT
private slots:
    void aKeptTorrentPlayReopensItsFileWhereItStopped_data();
    void aKeptTorrentPlayReopensItsFileWhereItStopped();
    void thePanelsRecentButtonStaysOnItsPicture();
};

void PlayResumeTest::aKeptTorrentPlayReopensItsFileWhereItStopped_data()
{
    QTest::addColumn<bool>("fromPeers");
    QTest::newRow("service") << false;
    QTest::newRow("swarm") << true;
}

void PlayResumeTest::aKeptTorrentPlayReopensItsFileWhereItStopped()
{
    QFETCH(bool, fromPeers);
    testing::TempFolder folder;
    std::unique_ptr<SeededPair> pair;
    btseeker::config::Settings settings = playertest::worldPlaySettings();
    btseeker::search::SearchResult result;
    if (fromPeers) {
        pair = seedPair(folder);
        settings.source = PlaySource::Peers;
        settings.cacheFolder = folder.str("cache");
        settings.dht = settings.localDiscovery = settings.portMapping = false;
        result.link = testing::magnetLink(pair->torrent.infoHash,
                                          {"x.pe=127.0.0.1:" + std::to_string(pair->seeder.port())});
    }
    btseeker::history::Keeper keeper(folder.str("history.sqlite3"));
    playertest::PlayerWindow bound(settings);
    MainWindow &window = bound.window();
    PlayerPage &player = *bound.player.playerPage;
    PlayerEngine &engine = player.engine();
    auto *resume = new PlayResume(window, bound.player, keeper);
    if (!fromPeers) {
        QVERIFY(searchtest::searchWithEnter(*bound.search, QStringLiteral("Nirvana")));
        result = *bound.search->binding.searchPage->resultAt(0);
    }

    // The torrent's second file plays until two seconds in, then stops.
    bound.player.onlinePlay->playResult(0, result);
    QTRY_VERIFY_WITH_TIMEOUT(playList(window)->topLevelItemCount() >= 2, kPlayTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kPlaying, kPlayTimeoutMs);
    bound.player.onlinePlay->playRow(1);
    QTRY_VERIFY_WITH_TIMEOUT(
        engine.GetState() == PlayerEngine::kPlaying && engine.GetPosition() >= 2000, kPlayTimeoutMs);
    const QString secondRow = playList(window)->topLevelItem(1)->text(0);
    const auto playingIndex = [&] {
        return fromPeers ? bound.player.swarmPlay->streamedFile()->index
                         : std::atoi(player.state().entryIndexText.c_str());
    };
    const int fileIndex = playingIndex();
    QVERIFY(fileIndex > 0);
    window.companions().播放控件窗口->停止按钮->click();
    QTRY_COMPARE_WITH_TIMEOUT(engine.GetState(), PlayerEngine::kNothingOpen, kPlayTimeoutMs);

    QVERIFY(!keeper.plays().empty());
    const btseeker::history::Play kept = keeper.plays().front();
    const std::string hash = btseeker::torrent::readMagnetHash(result.link).hash;
    QCOMPARE(QString::fromStdString(kept.key),
             QString::fromStdString(btseeker::history::torrentPlayKey(hash, fileIndex)));
    QVERIFY2(btseeker::history::resumePositionMs(kept).has_value(), kept.key.c_str());

    // "最近播放" opens that file again, where it stopped.
    QSignalSpy resumed(resume, &PlayResume::resumed);
    emit resume->recentMenu()->aboutToShow();
    QVERIFY(!resume->recentMenu()->actions().isEmpty());
    resume->recentMenu()->actions().front()->trigger();
    QVERIFY(resumed.wait(kPlayTimeoutMs));
    QCOMPARE(resumed.front().front().toLongLong(), kept.positionMs);
    QCOMPARE(playList(window)->currentItem()->text(0), secondRow);
    QCOMPARE(playingIndex(), fileIndex);
    QTRY_VERIFY_WITH_TIMEOUT(engine.GetState() == PlayerEngine::kPlaying
                                 && engine.GetPosition() >= kept.positionMs,
                             kPlayTimeoutMs);
}


// The open-media panel covers the play area and keeps its picture in the middle; the
// "最近播放" button goes with the picture, whatever size the area has.
void PlayResumeTest::thePanelsRecentButtonStaysOnItsPicture()
{
    testing::TempFolder folder;
    btseeker::history::Keeper keeper(folder.str("history.sqlite3"));
    playertest::PlayerWindow bound(playertest::worldPlaySettings());
    auto *resume = new PlayResume(bound.window(), bound.player, keeper);
    bound.window().show();
    bound.window().showPlayerPage();
    OpenMediaWindow *panel = bound.window().companions().打开媒体窗口;
    QTRY_VERIFY(panel->isVisible());
    QPushButton *button = resume->panelRecentButton();
    for (const QSize size : {QSize(445, 320), QSize(1010, 554), QSize(1920, 1030)}) {
        panel->resize(size);
        QTRY_VERIFY2(panel->标签1->geometry().contains(button->geometry()),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }
    button->click();
    QTRY_VERIFY(resume->recentMenu()->isVisible());
    resume->recentMenu()->hide();
}

QTEST_MAIN(PlayResumeTest)
#include "tst_play_resume.moc"
