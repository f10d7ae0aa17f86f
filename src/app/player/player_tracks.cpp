#include "app/player/player_tracks.h"

#include "app/frame/main_window.h"
#include "app/player/player_page.h"
#include "app/text/gbk_text.h"
#include "playback/subtitle_files.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

#include <vector>

namespace playback = btseeker::playback;
using btseeker::app::fromGbk;
using btseeker::app::toGbk;
using playback::TrackKind;

PlayerTracks::PlayerTracks(MainWindow &window, PlayerPage &player)
    : QObject(&window),
      m_window(window),
      m_player(player),
      m_chooseFile([](QWidget *owner, const QString &title, const QString &filter) {
          return QFileDialog::getOpenFileName(owner, title, {}, LocalOpen::qtFileFilter(filter));
      })
{
    QMenu *menu = m_window.playerMenu().menu;
    // After the "播放" items, before the separator above "关于播放器".
    const QList<QAction *> items = menu->actions();
    const qsizetype about = items.indexOf(m_window.playerMenu().actionAboutPlayer);
    QAction *before = about > 0 ? items[about - 1] : m_window.playerMenu().actionAboutPlayer;
    m_actionLoadSubtitle = new QAction(QStringLiteral("加载字幕…"), this);
    m_actionLoadSubtitle->setObjectName(QStringLiteral("actionLoadSubtitle"));
    menu->insertAction(before, m_actionLoadSubtitle);
    m_audioMenu = new QMenu(QStringLiteral("音轨"), menu);
    m_audioMenu->setObjectName(QStringLiteral("playerAudioMenu"));
    menu->insertMenu(before, m_audioMenu);
    m_subtitleMenu = new QMenu(QStringLiteral("字幕"), menu);
    m_subtitleMenu->setObjectName(QStringLiteral("playerSubtitleMenu"));
    menu->insertMenu(before, m_subtitleMenu);

    connect(m_actionLoadSubtitle, &QAction::triggered, this, &PlayerTracks::loadSubtitle);
    connect(menu, &QMenu::aboutToShow, this, &PlayerTracks::refresh);
    // Reported on whichever thread drains the engine's events; refreshed on this one.
    QPointer<PlayerTracks> self(this);
    m_player.engine().SetTrackListHandler([self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    self->refresh();
            },
            Qt::QueuedConnection);
    });
    connect(&m_window, &MainWindow::destroying, this,
            [this] { m_player.engine().SetTrackListHandler(nullptr); });
    refresh();
}

const QString &PlayerTracks::subtitleFileFilter()
{
    static const QString filter = QStringLiteral("字幕文件|*.srt;*.ass;*.ssa;*.vtt;*.sub;*.idx");
    return filter;
}

bool PlayerTracks::takeSubtitleFile(const QString &path)
{
    if (!playback::isSubtitleName(path.toStdString()) || !m_player.engine().HasLoadedMedia())
        return false;
    addSubtitleFile(path);
    return true;
}

// A large file takes a good part of a second to read and check, which the window's
// thread does not wait for.
void PlayerTracks::addSubtitleFile(const QString &path)
{
    m_subtitleFiles.append(path);
    if (m_subtitleFiles.size() == 1)
        readNextSubtitleFile();
}

void PlayerTracks::readNextSubtitleFile()
{
    if (m_subtitleFiles.isEmpty())
        return;
    const QString path = m_subtitleFiles.first();
    m_subtitleRead.start(
        [pathUtf8 = path.toStdString()](const std::atomic<bool> &) {
            return playback::readSubtitleFile(pathUtf8);
        },
        [this, path](const playback::SubtitleSource &subtitle) {
            m_player.engine().AddSubtitle(toGbk(path), subtitle, true);
            m_subtitleFiles.removeFirst();
            readNextSubtitleFile();
        });
}

QString PlayerTracks::trackText(const playback::EngineTrack &track, TrackKind kind, int number)
{
    const QString title = fromGbk(track.title);
    const QString language = fromGbk(track.language);
    if (!title.isEmpty() && !language.isEmpty())
        return title + QStringLiteral(" (") + language + QLatin1Char(')');
    if (!title.isEmpty() || !language.isEmpty())
        return title.isEmpty() ? language : title;
    return (kind == TrackKind::Audio ? QStringLiteral("音轨 ") : QStringLiteral("字幕 "))
           + QString::number(number);
}

void PlayerTracks::refresh()
{
    if (!m_player.engine().HasLoadedMedia()) {
        // The medium they were for has ended.
        m_subtitleRead.cancel();
        m_subtitleFiles.clear();
    }
    fillMenu(m_audioMenu, TrackKind::Audio);
    fillMenu(m_subtitleMenu, TrackKind::Subtitle);
    m_actionLoadSubtitle->setEnabled(m_player.engine().HasLoadedMedia());
}

void PlayerTracks::fillMenu(QMenu *menu, TrackKind kind)
{
    menu->clear();
    for (QActionGroup *group : menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly))
        delete group;
    const std::vector<playback::EngineTrack> tracks = m_player.engine().GetTracks(kind);
    auto *group = new QActionGroup(menu);
    const auto addChoice = [&](const QString &text, long long id, bool checked) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setData(id);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, kind, id] { m_player.engine().SelectTrack(kind, id); });
    };
    bool anySelected = false;
    for (const playback::EngineTrack &track : tracks)
        anySelected = anySelected || track.selected;
    if (kind == TrackKind::Subtitle && !tracks.empty()) {
        addChoice(QStringLiteral("关闭字幕"), 0, !anySelected);
        menu->addSeparator();
    }
    int number = 0;
    for (const playback::EngineTrack &track : tracks)
        addChoice(trackText(track, kind, ++number), track.id, track.selected);
    menu->menuAction()->setEnabled(!tracks.empty());
}

void PlayerTracks::loadSubtitle()
{
    const QString path = m_chooseFile(&m_window, QStringLiteral("加载字幕"),
                                      subtitleFileFilter() + QStringLiteral("|所有文件|*.*"));
    if (!path.isEmpty() && m_player.engine().HasLoadedMedia())
        addSubtitleFile(path);
}
