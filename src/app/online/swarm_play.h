#pragma once
// Playing a torrent from the swarm ("边下边播", and online play when [play] source asks
// for the peers): the metadata comes from the peers (a .torrent brings its own), the
// torrent's video files fill 文件列表框 with their name and size, and the chosen one
// streams into the engine through a loopback server while it downloads. A row of that
// list, chosen again after Stop, opens the torrent again.
//
// The swarm's session is made at the first such play, never before. A worker adds the
// torrent (making the session first, at the first play) and waits for its metadata; the
// wait ends when the torrent is stopped. The 停止按钮, "结束播放并返回搜索", leaving the
// player page and any other play stop the torrent at once (no more downloading or
// uploading), one the worker adds after them included; so does a failure of the cache
// (its disk full), which a box tells. While the engine waits on the stream (opening or
// buffering) 标签1 shows the peers, the download speed and the buffered percent.
// "保存视频…" copies the file playing, once it is complete and verified, where the user
// chooses.
// Everything here runs on the UI thread, apart from the workers' opening, waits and copies.

#include "app/jobs/cancellable_job.h"
#include "app/online/online_play.h"
#include "swarm/swarm.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainWindow;
class PlayerPage;
class QTimer;
class QWidget;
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

    // The save dialog: the chosen path, empty when cancelled.
    using SaveChooser =
        std::function<QString(QWidget *owner, const QString &title, const QString &suggestedName)>;

    // searchPage may be null (no "边下边播" then).
    SwarmPlay(MainWindow &window, PlayerPage &player, OnlinePlay &online, SearchPage *searchPage);
    ~SwarmPlay() override;  // ends the session; the cache is emptied unless kept

    void setSaveChooser(SaveChooser chooser) { m_chooseSavePath = std::move(chooser); }

    bool sessionStarted() const { return m_swarm && m_swarm->started(); }
    // The address the engine plays, empty when nothing streams.
    std::string streamAddress() const;
    // How the stream fills (peers, download speed, buffered share) while the engine plays
    // it; empty when nothing streams or another medium has taken the engine over.
    QString streamProgress() const;
    // Whether every piece of the file playing is verified.
    bool playingFileComplete() const;
    // The torrent file streaming: its torrent's info hash (40 upper-case hex digits), its
    // index in the torrent and its path there (UTF-8); nothing while none streams.
    struct StreamedFile {
        std::string infoHash;
        int index = -1;
        std::string path;
    };
    std::optional<StreamedFile> streamedFile() const;

public slots:
    // A magnet link or the path of a .torrent file.
    void playLink(const std::string &link);
    // A magnet link that names nothing but the hash of the torrent listed last plays
    // from what that one was given (its trackers and peers, or its .torrent).
    void playSource(const PeerSource &source);
    // Streams file index of the listing.
    void playFile(int index);
    void stop();
    // "保存视频…": refused with a box while the file is not complete.
    void saveVideo();

signals:
    void filesListed(int videoFiles);
    void failed(const QString &text);
    // A copy of "保存视频…" ended; failure is empty when the file is where it was asked.
    void videoSaved(const QString &path, const QString &failure);

private:
    // Opens m_source and lists its files; then plays the row of file wantedIndex, or of
    // the preferred name, or the first.
    void openSource(int wantedIndex);
    // givenUp: the play was stopped while the listing ran.
    void finishListing(bool listed, const btseeker::swarm::SwarmListing &listing,
                       const std::string &reason, bool givenUp);
    void stopTorrent();
    void showProgress();
    void endOnFailure(const btseeker::swarm::SwarmStatus &status);

    class Opening;

    MainWindow &m_window;
    PlayerPage &m_player;
    OnlinePlay &m_online;
    SaveChooser m_chooseSavePath;
    // Made at the first play; the listing worker uses it, so it is declared before (and
    // outlives) m_listing, whose end waits for the worker.
    std::unique_ptr<btseeker::swarm::Swarm> m_swarm;
    std::shared_ptr<btseeker::swarm::SwarmTorrent> m_torrent;  // once listed
    std::shared_ptr<Opening> m_opening;  // the torrent the listing worker adds; null when none
    std::shared_ptr<btseeker::swarm::FileStream> m_stream;
    std::unique_ptr<btseeker::swarm::StreamServer> m_server;
    PeerSource m_source;       // of the play list
    std::string m_sourceHash;  // its info hash, once listed
    int m_wantedIndex = -1;    // the file to play once listed; -1: by name, or the first
    int m_playingIndex = -1;   // the file streaming; -1: none
    std::vector<btseeker::swarm::SwarmFile> m_files;
    QTimer *m_progress;
    QString m_progressText;  // the last sample of the stream's progress
    QMetaObject::Connection m_failureShown;  // shows a failure once the engine has closed
    btseeker::app::CancellableJob m_listing{this};
    btseeker::app::CancellableJob m_saving{this};
};
