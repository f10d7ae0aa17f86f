#pragma once
// Online play of a torrent: the file-list lookup by info hash fills 文件列表框, then
// the selected row is resolved by the video-address service and opened in the engine.
// Service requests run on worker threads; what they find comes back to the UI thread.
//
// One lookup and one resolution at a time: a new lookup cancels the running lookup and
// resolution and drops the rows the old lookup still had queued; a new play of a row
// cancels the running resolution. After a failed resolution nothing is opened.

#include "app/jobs/cancellable_job.h"
#include "app/online/online_play_rows.h"
#include "config/settings.h"
#include "playback/address_resolution.h"
#include "playback/file_list.h"
#include "playback/page_fetch.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MainWindow;
class PlayerPage;
class SearchPage;

namespace btseeker::search {
struct SearchResult;
}

// What the swarm plays a torrent from: a magnet link with its trackers and peers, or
// the bytes of a .torrent file with its trackers and its own metadata. preferredName:
// the play-list row the service listed but could not give an address for, so that the
// swarm plays the file of that name. fileIndex: the file to play first, by its index in
// the torrent (the service's and the swarm's lists alike); -1: the preferred name's, or
// the first.
struct PeerSource {
    std::string magnetLink;
    std::string torrentBytes;
    QString preferredName;
    int fileIndex = -1;
    bool empty() const { return magnetLink.empty() && torrentBytes.empty(); }
};

class OnlinePlay : public QObject {
    Q_OBJECT
public:
    // Makes the page reader for one request; it should give up when cancel turns true.
    using FetchFactory =
        std::function<btseeker::playback::PageFetch(const std::atomic<bool> *cancel)>;

    // Binds the result activation of the search page (double click, Enter and
    // "在线播放"), the play list's double click and the control bar's 下一个按钮.
    OnlinePlay(MainWindow &window, PlayerPage &player, SearchPage *searchPage,
               FetchFactory fetchFactory = {});

    PlayListFiller &playList() { return *m_filler; }

    // Playing from the swarm, set by SwarmPlay: peersPlayer takes a torrent when [play]
    // source sends it to the peers (or, with service-then-peers, when the service has no
    // file list for it or no address for the row played); rowPlayer plays a row whose
    // entry index it knows and says so.
    void setPeersPlayer(std::function<void(const PeerSource &source)> peersPlayer)
    {
        m_peersPlayer = std::move(peersPlayer);
    }
    void setRowPlayer(std::function<bool(const std::string &entryIndex)> rowPlayer)
    {
        m_rowPlayer = std::move(rowPlayer);
    }

    // True while a lookup or a resolution of this object is under way.
    bool running() const { return m_lookupRunning || m_resolution.running(); }
    // Waits until every worker, cancelled ones included, has returned; false on time-out.
    bool waitForWorkers(int timeoutMs)
    {
        return m_lookup.waitForWorkers(timeoutMs) && m_resolution.waitForWorkers(timeoutMs);
    }

public slots:
    // startFileListLookup: looks up the files of the torrent infoHash names (from a
    // result's or a typed magnet link, or a torrent file); an empty hash takes the
    // failure path. peers: what the swarm gets instead of the service or after it; a
    // bare magnet link of the hash when empty (or the activated result's link). The row
    // played first is that of peers.fileIndex when the list has it, else the first.
    void startFileListLookup(const std::string &infoHash, const PeerSource &peers = {});
    void playResult(int index, const btseeker::search::SearchResult &result);
    // startPlayEntry: plays the selected row of 文件列表框.
    void startPlayEntry();
    // Selects the row and plays it; nothing for a row that does not exist.
    void playRow(int row);
    // 下一个按钮: the row after the one played last, from the service or the swarm.
    void playNextRow();
    // A local opening takes the play list over: the running lookup and resolution stop,
    // their texts leave 标签1 and the list is emptied (with the rows still queued).
    void takeOverPlayList();

signals:
    // A lookup reached its end: rows listed (its first row is being played) or failed.
    void lookupFinished(bool listed);
    // A resolution reached its end; on success the engine has been asked to open.
    void resolutionFinished(bool resolved);

private:
    void cancelLookup();
    void cancelResolution();
    void finishLookup(unsigned generation, btseeker::playback::FileListOutcome outcome);
    void finishResolution(const btseeker::playback::Resolution &resolution);
    void showStatus(const std::string &gbkText);
    // The row to play once a lookup has listed its files.
    int firstRowToPlay() const;
    // [play] source = service-then-peers, with a torrent the swarm can be given.
    bool peersAfterTheService() const;

    MainWindow &m_window;
    PlayerPage &m_player;
    FetchFactory m_fetchFactory;
    PlayListFiller *m_filler;
    std::function<void(const PeerSource &)> m_peersPlayer;
    std::function<bool(const std::string &)> m_rowPlayer;
    std::string m_resultLink;  // the activated result's link, until its lookup starts
    PeerSource m_lookupPeers;  // the torrent of the last lookup, for the swarm after it
    QString m_playedRowName;   // the text of the row played last
    int m_peerRow = -1;        // the row the swarm played last; -1: the list is not the swarm's
    bool m_lookupRunning = false;  // until its rows are in the list
    // Last: they cancel and wait for their workers before anything the workers read goes.
    btseeker::app::CancellableJob m_lookup{this};
    btseeker::app::CancellableJob m_resolution{this};
};
