#include "app/online/online_play.h"

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/player/player_page.h"
#include "app/search/search_page.h"
#include "app/text/gbk_text.h"
#include "app/widgets/image_button.h"
#include "playback/playback_messages.h"
#include "torrent/magnet.h"

#include <QLabel>
#include <QTreeWidget>

namespace playback = btseeker::playback;
using btseeker::app::fromGbk;
using btseeker::app::toGbk;
using btseeker::app::displayLine;

OnlinePlay::OnlinePlay(MainWindow &window, PlayerPage &player, SearchPage *searchPage,
                       FetchFactory fetchFactory)
    : QObject(&window),
      m_window(window),
      m_player(player),
      m_fetchFactory(fetchFactory ? std::move(fetchFactory)
                                  : FetchFactory(playback::httpPageFetch)),
      m_filler(new PlayListFiller(window.companions().播放列表窗口->文件列表框, this))
{
    if (searchPage)
        connect(searchPage, &SearchPage::resultActivated, this, &OnlinePlay::playResult);
    QTreeWidget *list = m_window.companions().播放列表窗口->文件列表框;
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this, list](QTreeWidgetItem *item) { playRow(list->indexOfTopLevelItem(item)); });
    connect(m_window.companions().播放控件窗口->下一个按钮, &QAbstractButton::clicked, this,
            &OnlinePlay::playNextRow);
}

void OnlinePlay::showStatus(const std::string &gbkText)
{
    m_player.panel().showStatus(fromGbk(gbkText));
}

void OnlinePlay::cancelLookup()
{
    m_lookup.cancel();
    m_lookupRunning = false;
}

void OnlinePlay::cancelResolution() { m_resolution.cancel(); }

void OnlinePlay::playResult(int, const btseeker::search::SearchResult &result)
{
    m_resultLink = result.link;
    startFileListLookup(btseeker::torrent::readMagnetHash(result.link).hash);
}

void OnlinePlay::startFileListLookup(const std::string &infoHash, const PeerSource &peers)
{
    // For the swarm: what the opening gave, else the result's own link when it names
    // this hash (its trackers and peers help), else a bare link whose peers come
    // through the DHT.
    const bool fromResult = !m_resultLink.empty()
                            && btseeker::torrent::readMagnetHash(m_resultLink).hash == infoHash;
    m_lookupPeers = !peers.empty() ? peers
                    : fromResult    ? PeerSource{m_resultLink, {}, {}}
                    : infoHash.empty() ? PeerSource{}
                                       : PeerSource{"magnet:?xt=urn:btih:" + infoHash, {}, {}};
    m_lookupPeers.fileIndex = peers.fileIndex;
    m_resultLink.clear();
    m_peerRow = -1;
    if (m_peersPlayer && m_window.settings().source == btseeker::config::PlaySource::Peers
        && !m_lookupPeers.empty()) {
        m_peersPlayer(m_lookupPeers);
        return;
    }
    cancelLookup();
    cancelResolution();
    // Closed first: the closing it reports ends the previous open, not this one.
    m_player.engine().Close();
    const std::string hash = m_player.beginLookup(infoHash);
    m_window.showPlayerPage();
    showStatus(playback::lookupStatusText());
    const PlayListFiller::FillHandle fill = m_filler->restart();

    m_lookupRunning = true;
    m_lookup.start(
        [this, hash, fill, settings = m_window.settings()](const std::atomic<bool> &cancel) {
            return playback::runFileListLookup(
                hash, settings, m_fetchFactory(&cancel),
                [this, &fill](const playback::FileListRow &row) {
                    m_filler->push(fill, {displayLine(row.text), {}, row.index});
                },
                &cancel);
        },
        [this, fill](playback::FileListOutcome found) {
            // After the rows: the lookup ends once the list shows all of them.
            auto outcome = std::make_shared<playback::FileListOutcome>(std::move(found));
            m_filler->finish(fill, [this, generation = m_lookup.generation(), outcome] {
                finishLookup(generation, std::move(*outcome));
            });
        });
}

void OnlinePlay::finishLookup(unsigned generation, playback::FileListOutcome outcome)
{
    if (generation != m_lookup.generation())
        return;
    m_lookupRunning = false;
    if (outcome.failure && peersAfterTheService()) {
        m_player.finishLookup(outcome);  // clears lookupBusy
        emit lookupFinished(false);
        m_peersPlayer(m_lookupPeers);
        return;
    }
    if (outcome.failure) {
        MessageBoxes::error(&m_window, fromGbk(outcome.failure->caption),
                            fromGbk(outcome.failure->text));
        if (generation != m_lookup.generation())
            return;  // a new lookup started while the box was open
        m_player.holdLookupFailure();
        showStatus(outcome.failure->text);
        m_player.setFullScreen(false);
        m_window.showSearchPage();
        m_player.panel().setCaption({});
        m_player.finishLookup(outcome);  // clears lookupBusy
        m_player.panel().restoreIdleLogo();
        emit lookupFinished(false);
        return;
    }
    if (!m_player.finishLookup(outcome))
        return;
    emit lookupFinished(true);
    playRow(firstRowToPlay());
}

int OnlinePlay::firstRowToPlay() const
{
    const QTreeWidget *list = m_window.companions().播放列表窗口->文件列表框;
    if (m_lookupPeers.fileIndex >= 0) {
        const std::string wanted = std::to_string(m_lookupPeers.fileIndex);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (entryIndexOf(*list->topLevelItem(row)) == wanted)
                return row;
        }
    }
    return m_player.state().currentEntryRow;
}

void OnlinePlay::playRow(int row)
{
    QTreeWidget *list = m_window.companions().播放列表窗口->文件列表框;
    QTreeWidgetItem *item = list->topLevelItem(row);
    if (!item)
        return;
    list->setCurrentItem(item);
    startPlayEntry();
}

void OnlinePlay::playNextRow()
{
    playRow((m_peerRow >= 0 ? m_peerRow : m_player.state().currentEntryRow) + 1);
}

bool OnlinePlay::peersAfterTheService() const
{
    return m_peersPlayer && !m_lookupPeers.empty()
           && m_window.settings().source == btseeker::config::PlaySource::ServiceThenPeers;
}

void OnlinePlay::startPlayEntry()
{
    QTreeWidget *list = m_window.companions().播放列表窗口->文件列表框;
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const int row = list->indexOfTopLevelItem(item);
    if (m_rowPlayer && m_rowPlayer(entryIndexOf(*item))) {
        m_peerRow = row;
        return;
    }
    m_peerRow = -1;
    m_playedRowName = item->text(0);
    cancelResolution();
    m_player.engine().Close();  // first: its closing belongs to the previous open
    const playback::PlayEntryStep step =
        m_player.beginPlayEntry(row, entryIndexOf(*item), toGbk(localPathOf(*item)));
    if (step == playback::PlayEntryStep::OpenLocal) {
        m_player.openPlayAddress();
        return;
    }

    showStatus(playback::resolveStatusText());
    m_resolution.start(
        [this, hash = m_player.state().lookupHash, index = m_player.state().entryIndexText,
         settings = m_window.settings()](const std::atomic<bool> &cancel) {
            return playback::resolveAddress(hash, index, settings, m_fetchFactory(&cancel),
                                            &cancel);
        },
        [this](const playback::Resolution &resolution) { finishResolution(resolution); });
}

void OnlinePlay::finishResolution(const playback::Resolution &resolution)
{
    const unsigned generation = m_resolution.generation();
    if (m_player.finishPlayEntry(resolution)) {
        m_player.openPlayAddress(true);
        emit resolutionFinished(true);
        return;
    }
    if (resolution.failure && peersAfterTheService()) {
        m_player.abandonOnlinePlay();
        emit resolutionFinished(false);
        PeerSource peers = m_lookupPeers;
        peers.preferredName = m_playedRowName;
        peers.fileIndex = -1;  // the row played, by its name
        m_peersPlayer(peers);
        return;
    }
    if (resolution.failure) {
        MessageBoxes::error(&m_window, fromGbk(resolution.failure->caption),
                            fromGbk(resolution.failure->text));
        if (generation == m_resolution.generation())
            showStatus(resolution.failure->text);
    }
    emit resolutionFinished(false);
}

void OnlinePlay::takeOverPlayList()
{
    if (running()) {
        m_player.abandonOnlinePlay();
        m_player.panel().setCaption({});
    }
    cancelLookup();
    cancelResolution();
    m_filler->clear();
    m_peerRow = -1;
}
