/*
 * Remembers how far a medium was played and goes on from there when it is opened again.
 * noteOpening gives the medium a key and looks up its kept position; the engine's first report of
 * an open medium then seeks there and starts a timer, whose ticks read the position and save it
 * from time to time. Closing saves once more and forgets the current play. The kept plays also
 * fill a recent menu, where reopen turns a key back into a torrent lookup, an address or a local
 * file. The steps share m_current, which is empty while nothing is tracked.
 */
#include "app/player/play_resume.h"

#include "app/desktop/state_trace.h"
#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/online/online_play.h"
#include "app/online/swarm_play.h"
#include "app/opening/local_open.h"
#include "app/player/player_page.h"
#include "app/player/player_page_binding.h"
#include "app/player/player_menu_controls.h"
#include "app/player/player_page_controls.h"
#include "app/text/gbk_text.h"
#include "history/play_key.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

using btseeker::app::fromGbk;
using btseeker::app::toGbk;
using btseeker::history::Play;
using btseeker::playback::PlayerEngine;

namespace {

constexpr int kTickMs = 1000;

QString clockText(std::int64_t ms)
{
    return QString::fromStdString(btseeker::history::clockText(ms));
}

bool isAddress(const QString &text) { return text.contains(QLatin1String("://")); }

}  // namespace

PlayResume::PlayResume(MainWindow &window, const PlayerBinding &player,
                       btseeker::history::Keeper &keeper)
    : QObject(&window), m_window(window), m_player(*player.playerPage),
      m_online(*player.onlinePlay), m_local(*player.localOpen), m_swarm(player.swarmPlay),
      m_keeper(keeper)
{
    connect(&m_player, &PlayerPage::mediumOpening, this, &PlayResume::noteOpening);
    connect(&m_player, &PlayerPage::engineStateChanged, this, &PlayResume::engineTransition);
    m_tick = new QTimer(this);
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &PlayResume::tick);

    // The player menu: "从头播放", "最近播放" and "清除播放记录" before its about item.
    QMenu *menu = m_window.playerMenu().menu;
    QAction *before = m_window.playerMenu().actionAboutPlayer;
    // The key is the window's shortcut below: as the action's own it would clash.
    m_actionFromStart = new QAction(QStringLiteral("从头播放\tHome"), this);
    m_actionFromStart->setObjectName(QStringLiteral("actionPlayFromStart"));
    m_recentMenu = new QMenu(QStringLiteral("最近播放"), menu);
    m_recentMenu->setObjectName(QStringLiteral("playerRecentMenu"));
    m_actionClearPlays = new QAction(QStringLiteral("清除播放记录"), this);
    m_actionClearPlays->setObjectName(QStringLiteral("actionClearPlays"));
    menu->insertAction(before, m_actionFromStart);
    menu->insertMenu(before, m_recentMenu);
    menu->insertAction(before, m_actionClearPlays);
    connect(m_actionFromStart, &QAction::triggered, this, &PlayResume::playFromStart);
    connect(m_actionClearPlays, &QAction::triggered, this, &PlayResume::clearPlays);
    // Filled as the menu opens, from the button's popup as well, so it shows the plays kept at
    // that moment.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &PlayResume::fillRecentMenu);

    // Home on the player page (a text field keeps its own Home).
    auto *home = new QShortcut(QKeySequence(Qt::Key_Home), &m_window);
    connect(home, &QShortcut::activated, this, [this] {
        if (m_window.frame().高级选择夹1->currentIndex() == MainWindow::PlayerPage)
            playFromStart();
    });

    OpenMediaWindow *panel = m_window.companions().打开媒体窗口;
    m_panelRecentButton = new QPushButton(QStringLiteral("最近播放"), panel);
    m_panelRecentButton->setObjectName(QStringLiteral("最近播放按钮"));
    // At the picture's top right; the picture moves to the middle of the play area.
    m_panelRecentButton->resize(82, 26);
    m_panelPicture = panel->标签1;
    placePanelRecentButton();
    // The button is a child of the panel, not of the picture, so it does not follow the picture's
    // moves unless they are watched.
    m_panelPicture->installEventFilter(this);
    m_panelRecentButton->setFlat(true);
    m_panelRecentButton->setCursor(Qt::PointingHandCursor);
    m_panelRecentButton->setStyleSheet(
        QStringLiteral("QPushButton { color: #d0d0d0; border: none; }"
                       " QPushButton:hover { color: #ffffff; }"));
    connect(m_panelRecentButton, &QPushButton::clicked, this, [this] {
        m_recentMenu->popup(
            m_panelRecentButton->mapToGlobal(m_panelRecentButton->rect().bottomLeft()));
    });

    QWidget *video = m_player.view() ? static_cast<QWidget *>(m_player.view())
                                     : static_cast<QWidget *>(m_window.playerControls().播放标签);
    m_caption = new QLabel(video);
    m_caption->setObjectName(QStringLiteral("继续播放标签"));
    m_caption->setStyleSheet(QStringLiteral(
        "QLabel { color: #ffffff; background: rgba(0, 0, 0, 150); padding: 6px 10px; }"));
    m_caption->move(16, 16);
    m_caption->hide();
    m_captionTimer = new QTimer(this);
    m_captionTimer->setSingleShot(true);
    connect(m_captionTimer, &QTimer::timeout, m_caption, &QLabel::hide);

    // Saved while the window still stands. With m_current reset, the save in the destructor finds
    // nothing to do.
    connect(&m_window, &MainWindow::destroying, this, [this] {
        save();
        m_current.reset();
    });
}

PlayResume::~PlayResume() { save(); }

void PlayResume::placePanelRecentButton()
{
    if (m_panelPicture)
        m_panelRecentButton->move(m_panelPicture->pos() + QPoint(355, 8));
}

// Only the watched pointers are read: the window may be tearing down its children.
bool PlayResume::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move && watched == m_panelPicture)
        placePanelRecentButton();
    return QObject::eventFilter(watched, event);
}

QString PlayResume::resumeCaption(std::int64_t positionMs)
{
    return QStringLiteral("从 %1 继续播放").arg(clockText(positionMs));
}

void PlayResume::noteOpening(bool fromTorrent)
{
    save();  // the medium before, if it was still open
    const btseeker::playback::PlaybackState &state = m_player.state();
    Current current;
    // The swarm's file counts only when its stream address is the one being opened, as another
    // medium may open while the swarm still has a stream. Its key is made from the hash and index
    // like that of the torrent branch, so a file resumes whichever of the two ways it is played.
    const std::optional<SwarmPlay::StreamedFile> streamed =
        m_swarm && !fromTorrent && m_swarm->streamAddress() == state.playAddress
            ? m_swarm->streamedFile()
            : std::nullopt;
    if (fromTorrent) {
        current.key = btseeker::history::torrentPlayKey(
            state.lookupHash, std::atoi(state.entryIndexText.c_str()));
        current.title = state.entryNameText;
    } else if (streamed) {
        current.key = btseeker::history::torrentPlayKey(streamed->infoHash, streamed->index);
        current.title = toGbk(QFileInfo(QString::fromStdString(streamed->path)).fileName());
    } else {
        QString address = fromGbk(state.playAddress);
        if (address.startsWith(QLatin1String("file://")))
            address = QUrl(address).toLocalFile();
        if (isAddress(address)) {
            current.key = btseeker::history::localPlayKey(address.toStdString());
            current.title = toGbk(QUrl(address).fileName().isEmpty() ? address
                                                                      : QUrl(address).fileName());
        } else {
            // The key holds the name's file-system bytes, which reopen turns back with decodeName;
            // toGbk is for the title alone.
            current.key = btseeker::history::localPlayKey(QFile::encodeName(address).toStdString());
            current.title = toGbk(QFileInfo(address).fileName());
        }
    }
    if (current.key.empty())
        return;
    // The setting governs resuming only. With it off, positions are still saved and the recent
    // menu still fills.
    if (m_window.settings().resumePlays) {
        if (const std::optional<Play> kept = m_keeper.play(current.key))
            current.resumeAt = btseeker::history::resumePositionMs(*kept);
    }
    m_current = std::move(current);
    m_ticksSinceSave = 0;
}

void PlayResume::engineTransition(int, int newState)
{
    if (!m_current)
        return;
    switch (newState) {
    case PlayerEngine::kOpened:
    case PlayerEngine::kPaused:
    case PlayerEngine::kBuffering:
    case PlayerEngine::kPlaying:
        // Whichever of the four states comes first does the seek, and resumeSought keeps it to
        // one. positionMs is set at once, so that a close before the first tick saves the resumed
        // place.
        if (m_current->resumeAt && !m_current->resumeSought) {
            m_current->resumeSought = true;
            const std::int64_t at = *m_current->resumeAt;
            m_current->positionMs = at;
            m_player.engine().SetPosition(static_cast<int>(at));
            showCaption(resumeCaption(at));
            trace(QStringLiteral("resumed at %1 ms").arg(at));
            emit resumed(at);
        }
        if (!m_tick->isActive())
            m_tick->start();
        break;
    case PlayerEngine::kClosing:
    case PlayerEngine::kNothingOpen:
        // The last position known is saved before the reset, which makes later events ignore this
        // play.
        m_tick->stop();
        save();
        m_current.reset();
        break;
    default:
        break;
    }
}

void PlayResume::tick()
{
    if (!m_current)
        return;
    PlayerEngine &engine = m_player.engine();
    if (!engine.HasLoadedMedia() || engine.IsSeeking())
        return;
    // With resumeAt 60000, a reading of 0 is passed over on two ticks and accepted on the third; a
    // reading of 59000 is accepted at once, as it lies within one tick.
    const std::int64_t position = engine.GetPosition();
    // Right after the seek to a resumed position the engine may still tell the old one
    // for a moment; not for long.
    if (m_current->resumeAt && position + kTickMs < *m_current->resumeAt
        && ++m_current->ticksWaitingForSeek < 3)
        return;
    // Cleared once a reading is accepted, so a later seek backwards is not mistaken for a late
    // one.
    m_current->resumeAt.reset();
    // A zero reading does not replace the last known position, as save would then have nothing to
    // write.
    if (position > 0)
        m_current->positionMs = position;
    m_current->durationMs = engine.GetDuration();
    // save resets the count only when it writes. While the position stands still it returns early
    // and is tried again on each tick until the position moves.
    if (++m_ticksSinceSave * kTickMs >= kSaveEveryMs)
        save();
}

void PlayResume::save()
{
    // Nothing is written for a medium still at zero or one that has not moved since the last save,
    // so calling this from several places does no extra work.
    if (!m_current || m_current->positionMs <= 0
        || m_current->positionMs == m_current->savedPositionMs)
        return;
    m_ticksSinceSave = 0;
    m_current->savedPositionMs = m_current->positionMs;
    m_keeper.savePlay({m_current->key, m_current->title, m_current->positionMs,
                       m_current->durationMs, 0});
}

void PlayResume::playFromStart()
{
    PlayerEngine &engine = m_player.engine();
    if (!engine.HasLoadedMedia())
        return;
    engine.SetPosition(0);
    m_captionTimer->stop();
    m_caption->hide();
    if (m_current) {
        // Without this, tick could still wait for the old resume position and pass over the first
        // readings near zero.
        m_current->resumeAt.reset();
        m_current->positionMs = 0;
    }
}

void PlayResume::clearPlays()
{
    m_keeper.clearPlays();
    // -1 equals no real position, so the next save writes the current play again even when it has
    // not moved since the clearing.
    if (m_current)
        m_current->savedPositionMs = -1;
}

void PlayResume::showCaption(const QString &text)
{
    m_caption->setText(text);
    m_caption->adjustSize();
    m_caption->show();
    m_caption->raise();
    m_captionTimer->start(kCaptionMs);
}

void PlayResume::fillRecentMenu()
{
    m_recentMenu->clear();
    const std::vector<Play> &plays = m_keeper.plays();
    if (plays.empty()) {
        m_recentMenu->addAction(QStringLiteral("（无）"))->setEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < plays.size() && i < kRecentCount; ++i) {
        const Play &play = plays[i];
        const QString title = btseeker::app::displayLine(play.title);
        QAction *item =
            m_recentMenu->addAction(title + QLatin1Char('\t') + clockText(play.positionMs));
        // play is captured by value, since the keeper's list may change before the item is chosen.
        connect(item, &QAction::triggered, this, [this, play] { reopen(play); });
    }
}

void PlayResume::reopen(const Play &play)
{
    const QString key = QString::fromStdString(play.key);
    if (key.startsWith(QLatin1String("btih:"))) {
        // The torrent's file list is looked up again, as for a magnet link, and the
        // file kept plays.
        const QString hashAndIndex = key.mid(5);
        // For btih:ABC/3, mid(5) leaves ABC/3, so the hash is ABC and the index 3. Without a
        // number after the slash toInt fails, and fileIndex becomes -1, which names no particular
        // file.
        const std::string hash = hashAndIndex.section(QLatin1Char('/'), 0, 0).toStdString();
        bool numbered = false;
        const int index = hashAndIndex.section(QLatin1Char('/'), 1).toInt(&numbered);
        PeerSource peers{"magnet:?xt=urn:btih:" + hash, {}, {}};
        peers.fileIndex = numbered ? index : -1;
        m_online.startFileListLookup(hash, peers);
        return;
    }
    if (isAddress(key)) {
        m_local.confirmAddress(key);
        return;
    }
    // The file becomes the whole play list and plays; its opening gives the same key again, so
    // noteOpening can find the kept position.
    m_local.openMediaFiles({QFile::decodeName(QByteArray::fromStdString(play.key))});
}
