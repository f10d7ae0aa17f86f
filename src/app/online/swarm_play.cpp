#include "app/online/swarm_play.h"

#include "app/frame/companion_windows.h"
#include "app/frame/frame_controls.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/opening/local_open.h"
#include "app/player/player_menu_controls.h"
#include "app/search/result_menu_controls.h"
#include "app/player/player_page.h"
#include "app/player/player_page_status.h"
#include "app/search/search_page.h"
#include "app/widgets/image_button.h"
#include "base/atomic_file.h"
#include "swarm/failure_text.h"
#include "swarm/file_stream.h"
#include "swarm/stream_server.h"
#include "torrent/magnet.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <mutex>

namespace swarm = btseeker::swarm;
using btseeker::playback::PlayerEngine;

namespace {

bool isVideoPath(const std::string &path)
{
    static constexpr std::array kVideo = {".mp4", ".mkv", ".avi", ".mov", ".wmv", ".flv",
                                          ".webm", ".m4v", ".ts", ".rmvb", ".mpg", ".mpeg"};
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(kVideo.begin(), kVideo.end(),
                       [&](const char *ending) { return lower.ends_with(ending); });
}

QString sizeText(long long bytes)
{
    if (bytes >= 1024LL * 1024 * 1024)
        return QString::number(static_cast<double>(bytes) / (1024.0 * 1024 * 1024), 'f', 2)
               + QStringLiteral(" GB");
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024), 'f', 1)
           + QStringLiteral(" MB");
}

QString baseName(const std::string &path)
{
    return QString::fromStdString(path.substr(path.find_last_of('/') + 1));
}

// The row of the listed files to play: file wantedIndex's, else the first whose name the
// preferred row names, else the first.
int rowToPlay(const std::vector<swarm::SwarmFile> &files, int wantedIndex, const QString &preferredName)
{
    for (std::size_t row = 0; row < files.size(); ++row) {
        if (wantedIndex >= 0 ? files[row].index == wantedIndex
                             : !preferredName.isEmpty() && preferredName.contains(baseName(files[row].path)))
            return static_cast<int>(row);
    }
    return 0;
}

// "magnet:?xt=urn:btih:" and the hash (hex or base32), with no tracker, peer or name.
bool isBareMagnetOf(const std::string &link, const std::string &infoHash)
{
    const std::string hash = btseeker::torrent::readMagnetHash(link).hash;
    const auto bytes = btseeker::torrent::decodeInfoHash(infoHash);
    return bytes && link == "magnet:?xt=urn:btih:" + hash
           && btseeker::torrent::decodeInfoHash(hash) == bytes;
}

struct ListingOutcome {
    std::shared_ptr<swarm::SwarmTorrent> torrent;  // null when it could not be added
    bool listed = false;
    swarm::SwarmListing listing;
    std::string reason;
};

// A reason of the swarm's, in the interface's words.
QString failureText(const std::string &reason)
{
    return QString::fromStdString(swarm::swarmFailureText(reason));
}

}  // namespace

// The hand-off of the torrent the listing worker adds: the UI thread may stop the play
// before the add has happened, while it happens or after it.
class SwarmPlay::Opening {
public:
    // On the worker, once the torrent is added: false, the torrent stopped, when the
    // play was stopped first.
    bool keep(const std::shared_ptr<swarm::SwarmTorrent> &torrent)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_stopped) {
                m_torrent = torrent;
                return true;
            }
        }
        torrent->stop();
        return false;
    }

    // On the UI thread: the torrent, added or not yet, never downloads from now on.
    void stop()
    {
        std::shared_ptr<swarm::SwarmTorrent> torrent;
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
            torrent = std::move(m_torrent);
        }
        if (torrent)
            torrent->stop();
    }

private:
    std::mutex m_mutex;
    bool m_stopped = false;
    std::shared_ptr<swarm::SwarmTorrent> m_torrent;
};

SwarmPlay::SwarmPlay(MainWindow &window, PlayerPage &player, OnlinePlay &online,
                     SearchPage *searchPage)
    : QObject(&window), m_window(window), m_player(player), m_online(online),
      m_chooseSavePath(LocalOpen::chooseSavePathWithDialog), m_progress(new QTimer(this))
{
    m_progress->setInterval(500);
    connect(m_progress, &QTimer::timeout, this, &SwarmPlay::showProgress);
    m_player.statusUpdater().setStreamProgress([self = QPointer<SwarmPlay>(this)] {
        return self ? self->streamProgress() : QString();
    });
    if (searchPage) {
        connect(m_window.resultMenu().actionPlayFromPeers, &QAction::triggered, this, [this, searchPage] {
            if (const auto result = searchPage->resultAt(searchPage->selectedResult()))
                playLink(result->link);
        });
    }
    connect(m_window.companions().播放控件窗口->停止按钮, &QAbstractButton::clicked, this, &SwarmPlay::stop);
    connect(m_window.playerMenu().actionEndPlay, &QAction::triggered, this, &SwarmPlay::stop);
    connect(m_window.playerMenu().actionSaveVideo, &QAction::triggered, this, &SwarmPlay::saveVideo);
    connect(m_window.frame().高级选择夹1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != MainWindow::PlayerPage)
            stop();
    });
    m_online.setPeersPlayer([this](const PeerSource &source) { playSource(source); });
    m_online.setRowPlayer([this](const std::string &entryIndex) {
        if (!entryIndex.starts_with(kRowMark))
            return false;
        const std::string_view number = std::string_view(entryIndex).substr(std::string_view(kRowMark).size());
        int index = -1;
        std::from_chars(number.data(), number.data() + number.size(), index);
        if (m_torrent)
            playFile(index);
        else if (!m_source.empty())
            openSource(index);  // stopped meanwhile: the same torrent again
        return true;
    });
}

SwarmPlay::~SwarmPlay()
{
    m_saving.cancel();
    m_listing.cancel();
    stopTorrent();  // the window's widgets may be gone already
    if (m_swarm)
        m_swarm->shutDown();
}

QString SwarmPlay::streamProgress() const
{
    const bool enginePlaysTheStream = m_server && m_player.state().playAddress == m_server->address();
    return enginePlaysTheStream ? m_progressText : QString();
}

std::string SwarmPlay::streamAddress() const { return m_server ? m_server->address() : std::string(); }

bool SwarmPlay::playingFileComplete() const
{
    return m_torrent && m_playingIndex >= 0 && m_torrent->fileComplete(m_playingIndex);
}

void SwarmPlay::stop()
{
    if (m_opening)  // the wait for the file list is given up: nothing is pending now
        m_player.abandonOnlinePlay();
    stopTorrent();
    m_progressText.clear();
    m_window.playerMenu().actionSaveVideo->setVisible(false);
}

void SwarmPlay::stopTorrent()
{
    m_progress->stop();
    if (m_server)
        m_server->close();  // its reads end first: the engine sees the stream end
    m_server.reset();
    m_stream.reset();
    if (m_opening)
        m_opening->stop();
    m_opening.reset();
    if (m_torrent)
        m_torrent->stop();
    m_torrent.reset();
    m_playingIndex = -1;
}

std::optional<SwarmPlay::StreamedFile> SwarmPlay::streamedFile() const
{
    const auto file = std::find_if(m_files.begin(), m_files.end(),
                                   [this](const swarm::SwarmFile &f) { return f.index == m_playingIndex; });
    if (!m_server || file == m_files.end())
        return std::nullopt;
    return StreamedFile{m_sourceHash, file->index, file->path};
}

void SwarmPlay::playLink(const std::string &link) { playSource({link, {}, {}}); }

void SwarmPlay::playSource(const PeerSource &source)
{
    const bool sameTorrent =
        !m_sourceHash.empty() && source.torrentBytes.empty()
        && isBareMagnetOf(source.magnetLink, m_sourceHash);
    if (sameTorrent) {
        m_source.preferredName = source.preferredName;
        m_source.fileIndex = source.fileIndex;
    } else {
        m_source = source;
        m_sourceHash.clear();
    }
    openSource(m_source.fileIndex);
}

void SwarmPlay::openSource(int wantedIndex)
{
    m_listing.cancel();
    stop();
    disconnect(m_failureShown);
    m_wantedIndex = wantedIndex;
    m_online.takeOverPlayList();
    m_player.engine().Close();
    m_player.beginLookup(btseeker::torrent::readMagnetHash(m_source.magnetLink).hash);
    m_window.showPlayerPage();
    m_player.panel().showStatus(QStringLiteral("正在从节点获取文件列表"));
    if (!m_swarm)
        m_swarm = std::make_unique<swarm::Swarm>(swarm::optionsFromSettings(m_window.settings()));
    // The file that will play first, for the swarm to keep once it knows the files.
    auto firstToPlay = [wanted = wantedIndex, preferred = m_source.preferredName](
                           const swarm::SwarmListing &listing) {
        std::vector<swarm::SwarmFile> videos;
        std::copy_if(listing.files.begin(), listing.files.end(), std::back_inserter(videos),
                     [](const swarm::SwarmFile &file) { return isVideoPath(file.path); });
        return videos.empty() ? -1 : videos[static_cast<std::size_t>(rowToPlay(videos, wanted, preferred))].index;
    };
    m_opening = std::make_shared<Opening>();
    const auto timeout = std::chrono::seconds(m_window.settings().metadataTimeoutSeconds);
    // The add is the worker's: the first one makes the session, which alone holds its
    // thread for tens of milliseconds (the system's trusted certificates are loaded).
    m_listing.start(
        [theSwarm = m_swarm.get(), link = m_source.magnetLink, bytes = m_source.torrentBytes,
         firstToPlay = std::move(firstToPlay), opening = m_opening, timeout](const std::atomic<bool> &) {
            ListingOutcome outcome;
            std::shared_ptr<swarm::SwarmTorrent> torrent =
                bytes.empty() ? theSwarm->open(link, outcome.reason, firstToPlay)
                              : theSwarm->openTorrentBytes(bytes, outcome.reason);
            if (!torrent)
                return outcome;
            if (opening->keep(torrent))
                outcome.listed = torrent->waitForFiles(timeout, outcome.listing, outcome.reason);
            else
                outcome.reason = "stopped";
            outcome.torrent = std::move(torrent);
            return outcome;
        },
        [this, opening = m_opening](ListingOutcome outcome) {
            const bool givenUp = opening != m_opening;
            if (!givenUp) {
                m_opening.reset();
                m_torrent = std::move(outcome.torrent);
            } else {
                // Stopped (so was its torrent) after the wait had ended: too late to play.
                outcome.listed = false;
                outcome.reason = "stopped";
            }
            finishListing(outcome.listed, outcome.listing, outcome.reason, givenUp);
        });
}

void SwarmPlay::finishListing(bool listed, const swarm::SwarmListing &listing,
                              const std::string &reason, bool givenUp)
{
    m_files.clear();
    if (listed) {
        m_sourceHash = listing.infoHash;
        for (const swarm::SwarmFile &file : listing.files) {
            if (isVideoPath(file.path))
                m_files.push_back(file);
        }
    }
    if (m_files.empty()) {
        stop();
        const QString text = listed ? QStringLiteral("这个资源里没有视频文件")
                                    : QStringLiteral("无法从节点获取文件列表：") + failureText(reason);
        if (!givenUp)  // else the player is idle already
            m_player.reportOpenFailure(text);
        emit failed(text);
        return;
    }
    PlayListFiller &list = m_online.playList();
    const PlayListFiller::FillHandle fill = list.restart();
    for (const swarm::SwarmFile &file : m_files) {
        list.push(fill, {baseName(file.path) + QStringLiteral(" (") + sizeText(file.size) + QLatin1Char(')'), {},
                         kRowMark + std::to_string(file.index)});
    }
    const int row = rowToPlay(m_files, m_wantedIndex, m_source.preferredName);
    list.finish(fill, [this, row, count = static_cast<int>(m_files.size())] {
        emit filesListed(count);
        m_online.playRow(row);  // as a double click on it: the next row follows it
    });
}

void SwarmPlay::playFile(int index)
{
    if (!m_torrent)
        return;
    if (m_server)
        m_server->close();
    m_server.reset();
    m_stream.reset();
    m_playingIndex = -1;
    std::string reason;
    m_stream = m_torrent->openFile(index, reason);
    if (!m_stream) {
        if (const swarm::SwarmStatus status = m_torrent->status(); !status.failure.empty()) {
            endOnFailure(status);  // the cache failed before the file was asked for
            return;
        }
    }
    const auto file = std::find_if(m_files.begin(), m_files.end(),
                                   [index](const swarm::SwarmFile &f) { return f.index == index; });
    if (m_stream && file != m_files.end())
        m_server = swarm::StreamServer::start(m_stream, file->path, reason);
    else if (m_stream)
        reason = "no file " + std::to_string(index) + " in the torrent";
    if (!m_server) {
        m_player.engine().Close();  // a file that played before ends here, with its closing
        m_player.reportOpenFailure(QStringLiteral("无法播放：") + failureText(reason));
        emit failed(m_player.panel().caption());
        return;
    }
    m_playingIndex = index;
    m_window.playerMenu().actionSaveVideo->setVisible(true);
    m_player.engine().Close();
    m_player.openAddress(m_server->address());
    m_progress->start();
    showProgress();
}

void SwarmPlay::showProgress()
{
    if (!m_torrent || !m_stream)
        return;
    const swarm::SwarmStatus status = m_torrent->status();
    if (!status.failure.empty()) {
        endOnFailure(status);
        return;
    }
    // The status step shows it while the engine opens or waits for the stream.
    const QString text = status.peers == 0 ? QStringLiteral("正在寻找节点")
                                           : QStringLiteral("节点 %1，下载 %2 KB/s，已缓冲 %3%")
                                                 .arg(status.peers)
                                                 .arg(status.downloadBytesPerSecond / 1024)
                                                 .arg(m_stream->bufferedPercent());
    m_progressText = text;
}

// The torrent stopped on its own (the cache's disk): nothing more can come, so the
// stream ends and a box says why; the rest of the app goes on. The text stays on 标签1
// from the engine's closing on, as an open's failure does, until the next play.
void SwarmPlay::endOnFailure(const swarm::SwarmStatus &status)
{
    stop();
    const QString text = status.diskFull
                             ? QStringLiteral("缓存文件夹所在的磁盘已满，边下边播已停止。请腾出磁盘空间，"
                                              "或在设置里把 [peers] cacheFolder 换到别的磁盘。")
                             : QStringLiteral("边下边播已停止：") + failureText(status.failure);
    const auto show = [this, text] { m_player.reportOpenFailure(text); };
    if (m_player.engine().GetState() == PlayerEngine::kNothingOpen) {
        show();
    } else {
        m_failureShown = connect(&m_player, &PlayerPage::engineStateChanged, this, [this, show](int, int now) {
            if (now != PlayerEngine::kNothingOpen)
                return;
            disconnect(m_failureShown);
            show();
        });
        m_player.engine().Close();
    }
    emit failed(text);
    MessageBoxes::error(&m_window, QStringLiteral("边下边播"), text);
}

void SwarmPlay::saveVideo()
{
    const auto file = std::find_if(m_files.begin(), m_files.end(),
                                   [this](const swarm::SwarmFile &f) { return f.index == m_playingIndex; });
    if (!m_torrent || file == m_files.end())
        return;
    if (!m_torrent->fileComplete(m_playingIndex)) {
        MessageBoxes::information(&m_window, QStringLiteral("保存视频"),
                                  QStringLiteral("这个视频还没有下载完。下载完并校验过后才能保存。"));
        return;
    }
    const QString target = m_chooseSavePath(&m_window, QStringLiteral("保存视频"), baseName(file->path));
    if (target.isEmpty())
        return;
    m_saving.start(
        [source = m_torrent->filePath(m_playingIndex),
         path = QFile::encodeName(target).toStdString()](const std::atomic<bool> &cancel) {
            return btseeker::base::copyFileAtomically(source, path, &cancel);
        },
        [this, target](const std::string &failure) {
            if (failure.empty()) {
                emit videoSaved(target, {});
                return;
            }
            const QString text = QStringLiteral("无法保存视频：") + QString::fromStdString(failure);
            emit videoSaved(target, text);
            MessageBoxes::error(&m_window, QStringLiteral("保存视频"), text);
        });
}
