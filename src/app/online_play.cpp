/*
 * Lists a torrent's files from online sources and opens the chosen one in the player. The work has
 * two stages, a file list lookup and then the resolution of one entry's address; each runs on a
 * pool thread and hands its result to a finish method that updates the widgets. Each stage has a
 * job id and a shared cancel flag: starting again raises the old flag and moves the id on, so a
 * late answer is recognised and dropped. A successful lookup goes straight on to play the current
 * entry, and a double-click or the next button joins at the same place.
 */
#include "app/online_play.h"

#include "app/companion_windows.h"
#include "app/image_button.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/player_page.h"
#include "app/search_page.h"
#include "app/search_page_text.h"
#include "playback/playback_messages.h"

#include <QLabel>
#include <QMetaObject>
#include <QTreeWidget>

namespace playback = btseeker::playback;
using btseeker::app::fromGbk;
using btseeker::app::toGbk;
using btseeker::app::displayLine;

namespace {

// Lookups, resolutions and a few stragglers that are winding down after a cancel.
constexpr int kWorkerThreads = 4;

}  // namespace

OnlinePlay::OnlinePlay(MainWindow &window, PlayerPage &player, SearchPage *searchPage,
                       FetchFactory fetchFactory)
    : QObject(&window),
      m_window(window),
      m_player(player),
      m_settings(window.settings()),
      m_fetchFactory(fetchFactory ? std::move(fetchFactory)
                                  : FetchFactory(playback::httpPageFetch)),
      m_filler(new PlayListFiller(window.播放列表窗口->文件列表框, this))
{
    m_workers.setMaxThreadCount(kWorkerThreads);
    if (searchPage)
        connect(searchPage, &SearchPage::resultActivated, this, &OnlinePlay::playResult);
    QTreeWidget *list = m_window.播放列表窗口->文件列表框;
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this, list](QTreeWidgetItem *item) { playRow(list->indexOfTopLevelItem(item)); });
    connect(m_window.播放控件窗口->下一个按钮, &QAbstractButton::clicked, this,
            &OnlinePlay::playNextRow);
}

OnlinePlay::~OnlinePlay()
{
    // The flags go up first so that the workers can end early. The wait is needed because their
    // lambdas use this object's settings, fetch factory and filler.
    m_lookup.cancel->store(true);
    m_resolution.cancel->store(true);
    m_workers.waitForDone();
}

void OnlinePlay::showStatus(const std::string &gbkText)
{
    m_player.panel().showStatus(fromGbk(gbkText));
}

void OnlinePlay::cancelLookup()
{
    // The running worker holds its own share of the old flag, so it still sees the cancel after
    // m_lookup is replaced. With id 3 cancelled, m_lookup.id becomes 4 and finishLookup drops an
    // answer that carries 3.
    m_lookup.cancel->store(true);
    m_lookup = Job{m_lookup.id + 1};
    m_lookupRunning = false;
}

void OnlinePlay::cancelResolution()
{
    m_resolution.cancel->store(true);
    m_resolution = Job{m_resolution.id + 1};
    m_resolutionRunning = false;
}

void OnlinePlay::playResult(int, const btseeker::search::SearchResult &result)
{
    startFileListLookup(result.link);
}

void OnlinePlay::startFileListLookup(const std::optional<std::string> &selectedResultLink)
{
    cancelLookup();
    // A resolution for the previous list has to go too: its late answer would open an address over
    // the new lookup.
    cancelResolution();
    // Closed first: the closing it reports ends the previous open, not this one.
    m_player.engine().Close();
    playback::PlaybackState &state = m_player.state();
    const std::string hash = playback::beginFileListLookup(state, selectedResultLink);
    m_window.showPlayerPage();
    showStatus(playback::lookupStatusText());
    const PlayListFiller::FillHandle fill = m_filler->restart();

    m_lookupRunning = true;
    const int id = m_lookup.id;
    const std::shared_ptr<std::atomic<bool>> cancel = m_lookup.cancel;
    m_workers.start([this, id, cancel, hash, fill] {
        const playback::PageFetch fetch = m_fetchFactory(cancel.get());
        auto outcome = std::make_shared<playback::FileListOutcome>(playback::runFileListLookup(
            hash, m_settings, fetch,
            [this, &fill](const playback::FileListRow &row) {
                // The empty second field is the local path, which an online row lacks; its index
                // is what startPlayEntry resolves later.
                m_filler->push(fill, {displayLine(row.text), {}, row.index});
            },
            cancel.get()));
        if (outcome->cancelled)
            return;
        // finishLookup has to run after the pushed rows are in the list, since it goes on to play
        // one of them by row number.
        m_filler->finish(fill, [this, id, outcome] { finishLookup(id, std::move(*outcome)); });
    });
}

void OnlinePlay::finishLookup(int id, playback::FileListOutcome outcome)
{
    if (id != m_lookup.id)
        return;
    m_lookupRunning = false;
    playback::PlaybackState &state = m_player.state();
    if (outcome.failure) {
        // The box runs its own event loop, so the user can start another lookup before it returns.
        // That is why the id is compared a second time below.
        MessageBoxes::error(&m_window, fromGbk(outcome.failure->caption),
                            fromGbk(outcome.failure->text));
        if (id != m_lookup.id)
            return;  // a new lookup started while the box was open
        state.lookupBusy = true;
        showStatus(outcome.failure->text);
        m_player.setFullScreen(false);
        m_window.showSearchPage();
        m_player.panel().setCaption({});
        playback::finishFileListLookup(state, outcome);  // clears lookupBusy
        m_player.panel().restoreIdleLogo();
        emit lookupFinished(false);
        return;
    }
    if (!playback::finishFileListLookup(state, outcome))
        return;
    emit lookupFinished(true);
    playRow(state.currentEntryRow);
}

void OnlinePlay::playRow(int row)
{
    QTreeWidget *list = m_window.播放列表窗口->文件列表框;
    // topLevelItem gives null for a row outside the list, so playNextRow on the last row changes
    // nothing.
    QTreeWidgetItem *item = list->topLevelItem(row);
    if (!item)
        return;
    list->setCurrentItem(item);
    startPlayEntry();
}

void OnlinePlay::playNextRow() { playRow(m_player.state().currentEntryRow + 1); }

void OnlinePlay::startPlayEntry()
{
    QTreeWidget *list = m_window.播放列表窗口->文件列表框;
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    cancelResolution();
    m_player.engine().Close();  // first: its closing belongs to the previous open
    playback::PlaybackState &state = m_player.state();
    const playback::PlayEntryStep step = playback::beginPlayEntry(
        state, list->indexOfTopLevelItem(item), entryIndexOf(*item), toGbk(localPathOf(*item)));
    if (step == playback::PlayEntryStep::OpenLocal) {
        m_player.openPlayAddress();
        return;
    }

    showStatus(playback::resolveStatusText());
    m_resolutionRunning = true;
    const int id = m_resolution.id;
    const std::shared_ptr<std::atomic<bool>> cancel = m_resolution.cancel;
    const std::string hash = state.lookupHash;
    const std::string index = state.entryIndexText;
    m_workers.start([this, id, cancel, hash, index] {
        const playback::Resolution resolution = playback::resolveAddress(
            hash, index, m_settings, m_fetchFactory(cancel.get()), cancel.get());
        if (resolution.cancelled)
            return;
        // Queued to the thread of this object, because finishResolution opens the engine and shows
        // boxes.
        QMetaObject::invokeMethod(
            this, [this, id, resolution] { finishResolution(id, resolution); },
            Qt::QueuedConnection);
    });
}

void OnlinePlay::finishResolution(int id, const playback::Resolution &resolution)
{
    if (id != m_resolution.id)
        return;
    m_resolutionRunning = false;
    playback::PlaybackState &state = m_player.state();
    if (playback::finishPlayEntry(state, resolution)) {
        m_player.openPlayAddress(true);
        emit resolutionFinished(true);
        return;
    }
    if (resolution.failure) {
        MessageBoxes::error(&m_window, fromGbk(resolution.failure->caption),
                            fromGbk(resolution.failure->text));
        // Another entry may have been chosen while the box was open, and its status text must then
        // stay.
        if (id == m_resolution.id)
            showStatus(resolution.failure->text);
    }
    emit resolutionFinished(false);
}

void OnlinePlay::takeOverPlayList()
{
    // Asked before the cancels below, which reset the running flags. The busy and pending marks
    // are taken back here because the cancelled job's finish method will no longer do it.
    if (running()) {
        playback::PlaybackState &state = m_player.state();
        state.lookupBusy = false;
        state.openPending = false;
        m_player.panel().setCaption({});
    }
    cancelLookup();
    cancelResolution();
    m_filler->clear();
}
