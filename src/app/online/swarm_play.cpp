#include "app/online/swarm_play.h"

#include "app/frame/companion_windows.h"
#include "app/frame/frame_controls.h"
#include "app/frame/main_window.h"
#include "app/player/player_menu_controls.h"
#include "app/search/result_menu_controls.h"
#include "app/online/online_play.h"
#include "app/player/player_page.h"
#include "app/search/search_page.h"
#include "app/widgets/image_button.h"
#include "swarm/file_stream.h"
#include "swarm/stream_server.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <array>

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

struct ListingOutcome {
    bool listed = false;
    swarm::SwarmListing listing;
    std::string reason;
};

}  // namespace

SwarmPlay::SwarmPlay(MainWindow &window, PlayerPage &player, OnlinePlay &online,
                     SearchPage *searchPage)
    : QObject(&window), m_window(window), m_player(player), m_online(online),
      m_progress(new QTimer(this))
{
    m_progress->setInterval(500);
    connect(m_progress, &QTimer::timeout, this, &SwarmPlay::showProgress);
    if (searchPage) {
        connect(m_window.resultMenu().actionPlayFromPeers, &QAction::triggered, this, [this, searchPage] {
            if (const auto result = searchPage->resultAt(searchPage->selectedResult()))
                playLink(result->link);
        });
    }
    connect(m_window.companions().播放控件窗口->停止按钮, &QAbstractButton::clicked, this, &SwarmPlay::stop);
    connect(m_window.playerMenu().actionEndPlay, &QAction::triggered, this, &SwarmPlay::stop);
    connect(m_window.frame().高级选择夹1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != MainWindow::PlayerPage)
            stop();
    });
    m_online.setPeersPlayer([this](const std::string &link) { playLink(link); });
    m_online.setRowPlayer([this](const std::string &entryIndex) {
        if (!entryIndex.starts_with(kRowMark) || !m_torrent)
            return false;
        playFile(std::stoi(entryIndex.substr(std::string(kRowMark).size())));
        return true;
    });
}

SwarmPlay::~SwarmPlay()
{
    m_listing.cancel();
    stop();
    if (m_swarm)
        m_swarm->shutDown();
}

std::string SwarmPlay::streamAddress() const { return m_server ? m_server->address() : std::string(); }

void SwarmPlay::stop()
{
    m_progress->stop();
    if (m_server)
        m_server->close();  // its reads end first: the engine sees the stream end
    m_server.reset();
    m_stream.reset();
    if (m_torrent)
        m_torrent->stop();
    m_torrent.reset();
}

void SwarmPlay::playLink(const std::string &link)
{
    m_listing.cancel();
    stop();
    m_online.takeOverPlayList();
    m_player.engine().Close();
    m_window.showPlayerPage();
    m_player.panel().showStatus(QStringLiteral("正在从节点获取文件列表"));
    if (!m_swarm)
        m_swarm = std::make_unique<swarm::Swarm>(swarm::optionsFromSettings(m_window.settings()));
    std::string reason;
    std::unique_ptr<swarm::SwarmTorrent> torrent = m_swarm->open(link, reason);
    if (!torrent) {
        finishListing(false, {}, reason);
        return;
    }
    m_torrent = std::move(torrent);
    const auto timeout = std::chrono::seconds(m_window.settings().metadataTimeoutSeconds);
    m_listing.start(
        [torrent = m_torrent, timeout](const std::atomic<bool> &) {
            ListingOutcome outcome;
            outcome.listed = torrent->waitForFiles(timeout, outcome.listing, outcome.reason);
            return outcome;
        },
        [this](const ListingOutcome &outcome) {
            finishListing(outcome.listed, outcome.listing, outcome.reason);
        });
}

void SwarmPlay::finishListing(bool listed, const swarm::SwarmListing &listing,
                              const std::string &reason)
{
    m_files.clear();
    if (listed) {
        for (const swarm::SwarmFile &file : listing.files) {
            if (isVideoPath(file.path))
                m_files.push_back(file);
        }
    }
    if (m_files.empty()) {
        stop();
        const QString text = listed ? QStringLiteral("这个资源里没有视频文件")
                                    : QStringLiteral("无法从节点获取文件列表：")
                                          + QString::fromStdString(reason);
        m_player.panel().showStatus(text);
        emit failed(text);
        return;
    }
    PlayListFiller &list = m_online.playList();
    const PlayListFiller::FillHandle fill = list.restart();
    for (const swarm::SwarmFile &file : m_files) {
        const QString name = QString::fromStdString(file.path.substr(file.path.find_last_of('/') + 1));
        list.push(fill, {name + QStringLiteral(" (") + sizeText(file.size) + QLatin1Char(')'), {},
                         kRowMark + std::to_string(file.index)});
    }
    const int first = m_files.front().index;
    list.finish(fill, [this, first, count = static_cast<int>(m_files.size())] {
        emit filesListed(count);
        playFile(first);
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
    std::string reason;
    m_stream = m_torrent->openFile(index, reason);
    const auto file = std::find_if(m_files.begin(), m_files.end(),
                                   [index](const swarm::SwarmFile &f) { return f.index == index; });
    if (m_stream && file != m_files.end())
        m_server = swarm::StreamServer::start(m_stream, file->path, reason);
    if (!m_server) {
        m_player.panel().showStatus(QStringLiteral("无法播放：") + QString::fromStdString(reason));
        emit failed(m_player.panel().caption());
        return;
    }
    m_player.engine().Close();
    m_player.openAddress(m_server->address());
    m_progress->start();
}

void SwarmPlay::showProgress()
{
    if (!m_torrent || !m_stream)
        return;
    const int state = m_player.engine().GetState();
    if (state != PlayerEngine::kOpening && state != PlayerEngine::kBuffering)
        return;
    const swarm::SwarmStatus status = m_torrent->status();
    QString text = status.peers == 0 ? QStringLiteral("正在寻找节点")
                                     : QStringLiteral("节点 %1，下载 %2 KB/s，已缓冲 %3%")
                                           .arg(status.peers)
                                           .arg(status.downloadBytesPerSecond / 1024)
                                           .arg(m_stream->bufferedPercent());
    if (!status.failure.empty())
        text = QString::fromStdString(status.failure);
    m_player.panel().showStatus(text);
}
