#pragma once
// Playing a torrent from the swarm ("边下边播", and online play when [play] source asks
// for the peers): the metadata comes from the peers, the torrent's video files fill
// 文件列表框 with their name and size, and the chosen one streams into the engine through
// a loopback server while it downloads.
//
// The swarm's session is made at the first such play, never before. The wait for the
// metadata runs on a worker and ends when the torrent is stopped. The 停止按钮, "结束播放
// 并返回搜索", leaving the player page and any other play stop the torrent at once (no
// more downloading or uploading). While the engine waits on the stream (opening or
// buffering) 标签1 shows the peers, the download speed and the buffered percent.
// Everything here runs on the UI thread, apart from the worker's wait.

#include "app/jobs/cancellable_job.h"
#include "swarm/swarm.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class MainWindow;
class OnlinePlay;
class PlayerPage;
class QTimer;
class SearchPage;

namespace btseeker::swarm {
class FileStream;
class StreamServer;
}  // namespace btseeker::swarm

class SwarmPlay : public QObject {
    Q_OBJECT
public:
    // The text that marks a play-list row as one of the swarm's (its entry index).
    static constexpr const char *kRowMark = "swarm:";

    // searchPage may be null (no "边下边播" then).
    SwarmPlay(MainWindow &window, PlayerPage &player, OnlinePlay &online, SearchPage *searchPage);
    ~SwarmPlay() override;  // ends the session; the cache is emptied unless kept

    bool sessionStarted() const { return m_swarm && m_swarm->started(); }
    // The address the engine plays, empty when nothing streams.
    std::string streamAddress() const;

public slots:
    // A magnet link or the path of a .torrent file.
    void playLink(const std::string &link);
    // Streams file index of the listing.
    void playFile(int index);
    void stop();

signals:
    void filesListed(int videoFiles);
    void failed(const QString &text);

private:
    void finishListing(bool listed, const btseeker::swarm::SwarmListing &listing,
                       const std::string &reason);
    void showProgress();

    MainWindow &m_window;
    PlayerPage &m_player;
    OnlinePlay &m_online;
    std::unique_ptr<btseeker::swarm::Swarm> m_swarm;  // made at the first play
    std::shared_ptr<btseeker::swarm::SwarmTorrent> m_torrent;
    std::shared_ptr<btseeker::swarm::FileStream> m_stream;
    std::unique_ptr<btseeker::swarm::StreamServer> m_server;
    std::vector<btseeker::swarm::SwarmFile> m_files;
    QTimer *m_progress;
    btseeker::app::CancellableJob m_listing{this};
};
