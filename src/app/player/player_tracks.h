#pragma once
// Audio and subtitle tracks in the player menu: the sub-menus "音轨" and "字幕" list the
// engine's tracks with a check on the current one (and "关闭字幕"), choosing one switches
// at once; "加载字幕…" adds a subtitle file to the medium playing. The lists follow the
// engine's reports of a changed track list.
//
// takeSubtitleFile is how the local openings (a dropped file, the open-file dialog) hand
// a subtitle file to the medium playing instead of opening it as a medium.

#include "app/jobs/cancellable_job.h"
#include "app/opening/local_open.h"
#include "playback/player_engine.h"

#include <QObject>
#include <QString>
#include <QStringList>

class MainWindow;
class PlayerPage;
class QAction;
class QMenu;

class PlayerTracks : public QObject {
    Q_OBJECT
public:
    PlayerTracks(MainWindow &window, PlayerPage &player);

    void setFileChooser(LocalOpen::FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // "字幕文件|*.srt;*.ass;*.ssa;*.vtt;*.sub;*.idx".
    static const QString &subtitleFileFilter();
    // A subtitle file while a medium is loaded: added to it and shown; true then (also
    // when the engine could not read it: it is no medium either). The file is read and
    // checked on a worker, then handed to the engine; files given one after the other
    // are added in that order.
    bool takeSubtitleFile(const QString &path);
    // "国语 (chi)", "国语", "chi", or "音轨 N" / "字幕 N" for the Nth track of its kind.
    static QString trackText(const btseeker::playback::EngineTrack &track,
                             btseeker::playback::TrackKind kind, int number);

    QMenu *audioMenu() const { return m_audioMenu; }
    QMenu *subtitleMenu() const { return m_subtitleMenu; }
    QAction *actionLoadSubtitle() const { return m_actionLoadSubtitle; }

public slots:
    void refresh();
    void loadSubtitle();

private:
    void fillMenu(QMenu *menu, btseeker::playback::TrackKind kind);
    void addSubtitleFile(const QString &path);
    void readNextSubtitleFile();

    MainWindow &m_window;
    PlayerPage &m_player;
    QMenu *m_audioMenu = nullptr;
    QMenu *m_subtitleMenu = nullptr;
    QAction *m_actionLoadSubtitle = nullptr;
    LocalOpen::FileChooser m_chooseFile;
    QStringList m_subtitleFiles;  // to be read, in order; the first one is being read
    btseeker::app::CancellableJob m_subtitleRead{this};
};
