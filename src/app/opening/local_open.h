#pragma once
// The local ways of playing something: a media file, a folder of files, a typed address
// or magnet link, a .torrent file, and files dropped on the main window. Bound to the
// open-media panel's buttons, its drop-down, the "打开" items of the main menu and the
// "播放" items of the player menu.

#include "app/jobs/cancellable_job.h"

#include <QFileInfoList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;
class OnlinePlay;
class PlayerPage;
class PlayerTracks;

class LocalOpen : public QObject {
    Q_OBJECT
public:
    // The open-file dialog: the chosen path, empty when cancelled. The filter is in the
    // "description|patterns|description|patterns" form (see qtFileFilter).
    using FileChooser =
        std::function<QString(QWidget *owner, const QString &title, const QString &filter)>;
    // The folder browser: the chosen folder, empty when cancelled.
    using FolderChooser = std::function<QString(QWidget *owner, const QString &title)>;

    LocalOpen(MainWindow &window, PlayerPage &player, OnlinePlay &online, PlayerTracks &tracks);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // The media dialog's filter, "所有媒体文件()|*.3g2;...|字幕文件|*.srt;...|所有文件|*.*".
    // A subtitle file chosen there, or dropped, goes to the medium playing (PlayerTracks).
    static const QString &mediaFileFilter();
    // "a()|*.x;*.y|b|*.*" -> "a (*.x *.y);;b (*)", the form QFileDialog takes.
    static QString qtFileFilter(const QString &filter);
    // Whether a dropped path is taken as a .torrent file: its last seven characters,
    // lower-cased, are "torrent".
    static bool isTorrentPath(const QString &path);

    // The save dialog of the player (for "保存视频…"), starting in the folder the open
    // dialogs start in with suggestedName; the chosen path, empty when cancelled.
    static QString chooseSavePathWithDialog(QWidget *owner, const QString &title,
                                            const QString &suggestedName);

    // A dropped .torrent file waiting for openTorrentAction; empty otherwise.
    const QString &pendingTorrentPath() const { return m_pendingTorrentPath; }

public slots:
    void openMediaFile();
    void openFolder();
    void openAddress();
    // 确定按钮 of 打开地址窗口 with the text of 编辑框1. peerLink: the magnet link the
    // swarm is given when it plays typed (typed itself when empty).
    void confirmAddress(const QString &typed, const QString &peerLink = {});
    // 打开文件右边下拉按钮: shows or hides the group 打开文件夹等 under 打开文件按钮.
    void toggleOpenDropDown();
    // openTorrentAction: pendingTorrentPath when set, else a file the user chooses.
    void openTorrentAction();
    void openDroppedFile(const QString &path);
    // The folder's files in the play list, as after choosing the folder; nothing plays.
    void openFolderPath(const QString &folder);
    // The files in the play list in the given order; the first one plays.
    void openMediaFiles(const QStringList &paths);

private:
    void bindControls();
    // listed runs once every row is in the list.
    void showInPlayList(const QFileInfoList &files, std::function<void()> listed = {});
    // Hides the play list and the drop-down group and empties the play list.
    void clearForOpening();
    void playAddress(const QString &address);
    void listFolder(const QString &folder);

    MainWindow &m_window;
    PlayerPage &m_player;
    OnlinePlay &m_online;
    PlayerTracks &m_tracks;
    FileChooser m_chooseFile;
    FolderChooser m_chooseFolder;
    QString m_pendingTorrentPath;
    btseeker::app::CancellableJob m_torrentReading{this};  // a file may be slow or a FIFO
    bool m_addressWindowBound = false;
};
