/*
 * Turns the local ways of opening something into a direct play, a filled play list or an online
 * lookup. The slots that ask for a file, folder or address first call clearForOpening, which drops
 * running online work, and then use a chooser or the address window. Single media go to the
 * player, folders and several files fill the play list through showInPlayList, and magnet links
 * and torrents go to OnlinePlay's file list lookup. The dialogs share one remembered folder, and a
 * .torrent file is read on a worker so that a slow path does not block the window.
 */
#include "app/opening/local_open.h"

#include "app/windowing/companion_placement.h"
#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/online/online_play.h"
#include "app/player/player_page.h"
#include "app/player/player_tracks.h"
#include "app/text/gbk_text.h"
#include "app/widgets/image_button.h"
#include "playback/typed_address.h"
#include "torrent/torrent_file.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace playback = btseeker::playback;
using btseeker::app::toGbk;

namespace {

// Qt's file dialog saves its history into the user's QtProject.conf when it closes,
// and the app writes no file of its own outside its engine folder: Qt's user settings
// go to a temporary folder of the process instead, removed when the process ends.
void keepQtSettingsInATemporaryFolder()
{
    // Both statics are set up at the first call, so later dialogs reuse the same folder. Each
    // chooser calls this before its dialog, as settings written earlier would already have gone to
    // the user's own path.
    static QTemporaryDir folder;
    static const bool redirected = [] {
        // Without a temporary folder the settings point at a path an ordinary user cannot create,
        // so the history is lost instead of reaching the user's configuration.
        const QString path = folder.isValid() ? folder.path() : QStringLiteral("/nonexistent");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
        // The app ends without static destructors once its loop has quit.
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [] { folder.remove(); });
        return true;
    }();
    (void)redirected;
}

// Where the dialogs start: the folder last chosen from, at first the user's videos
// folder or home (never the folder the process happened to be started in).
QString &lastFolder()
{
    // Evaluated once. writableLocation may name a folder that was never created, or none at all,
    // and home is used then.
    static QString folder = [] {
        const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        return QFileInfo(videos).isDir() ? videos : QDir::homePath();
    }();
    return folder;
}

QString chooseFileWithDialog(QWidget *owner, const QString &title, const QString &filter)
{
    keepQtSettingsInATemporaryFolder();
    const QString path =
        QFileDialog::getOpenFileName(owner, title, lastFolder(), LocalOpen::qtFileFilter(filter));
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

}  // namespace

QString LocalOpen::chooseSavePathWithDialog(QWidget *owner, const QString &title,
                                            const QString &suggestedName)
{
    keepQtSettingsInATemporaryFolder();
    const QString path =
        QFileDialog::getSaveFileName(owner, title, QDir(lastFolder()).filePath(suggestedName));
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

namespace {

QString chooseFolderWithDialog(QWidget *owner, const QString &title)
{
    keepQtSettingsInATemporaryFolder();
    const QString folder = QFileDialog::getExistingDirectory(owner, title, lastFolder());
    if (!folder.isEmpty())
        lastFolder() = folder;
    return folder;
}

// A .torrent file read once: its info hash (empty when it cannot be read or has no
// info dictionary) and its bytes, which the swarm takes with their trackers.
struct TorrentRead {
    std::string infoHash;
    std::string bytes;
};

// Runs on a worker: the path may name a slow disk or a FIFO.
TorrentRead readTorrentFile(const QString &path)
{
    btseeker::torrent::TorrentFile torrent;
    std::string reason;
    btseeker::torrent::loadTorrentFile(QFile::encodeName(path).toStdString(), torrent, reason);
    const std::string hash = torrent.infoHash();
    // The bytes are copied into a string of their own, since torrent ends with this function.
    // Without a hash they are dropped too.
    return {hash, hash.empty() ? std::string() : std::string(torrent.bytes())};
}

}  // namespace

LocalOpen::LocalOpen(MainWindow &window, PlayerPage &player, OnlinePlay &online,
                     PlayerTracks &tracks)
    : QObject(&window),
      m_window(window),
      m_player(player),
      m_online(online),
      m_tracks(tracks),
      m_chooseFile(chooseFileWithDialog),
      m_chooseFolder(chooseFolderWithDialog)
{
    bindControls();
}

// Runs once, from the constructor. A second run would connect the controls twice, and one click
// would then open two dialogs.
void LocalOpen::bindControls()
{
    OpenMediaWindow *panel = m_window.companions().打开媒体窗口;
    for (QAction *action :
         {m_window.mainMenu().actionOpenFile, m_window.playerMenu().actionPlayFile})
        connect(action, &QAction::triggered, this, &LocalOpen::openMediaFile);
    for (QAction *action :
         {m_window.mainMenu().actionOpenFolder, m_window.playerMenu().actionPlayFolder})
        connect(action, &QAction::triggered, this, &LocalOpen::openFolder);
    for (QAction *action : {m_window.mainMenu().actionOpenUrl, m_window.playerMenu().actionPlayUrl})
        connect(action, &QAction::triggered, this, &LocalOpen::openAddress);
    for (QAction *action :
         {m_window.mainMenu().actionOpenTorrent, m_window.playerMenu().actionPlayTorrent})
        connect(action, &QAction::triggered, this, &LocalOpen::openTorrentAction);
    connect(panel->打开文件按钮, &QAbstractButton::clicked, this, &LocalOpen::openMediaFile);
    connect(panel->打开文件夹按钮, &QAbstractButton::clicked, this, &LocalOpen::openFolder);
    connect(panel->打开连接按钮, &QAbstractButton::clicked, this, &LocalOpen::openAddress);
    connect(panel->打开BT文件按钮, &QAbstractButton::clicked, this, &LocalOpen::openTorrentAction);
    connect(panel->打开文件右边下拉按钮, &QAbstractButton::clicked, this,
            &LocalOpen::toggleOpenDropDown);
    connect(&m_window, &MainWindow::fileDropped, this, &LocalOpen::openDroppedFile);
}

const QString &LocalOpen::mediaFileFilter()
{
    static const QString filter = QStringLiteral(
        "所有媒体文件()|*.3g2;*.3gp;*.3gp2;*.3gpp;*.aac;*.ac3;*.aif;*.aifc;*.aiff;*.amr;*.amv;"
        "*.ape;*.asf;*.asp;*.au;*.avi;*.bik;*.csf;*.dat;*.divx;*.evo;*.f4v;*.flv;*.hlv;*.ifo;"
        "*.ivm;*.m1v;*.m2p;*.m2t;*.m2ts;*.m2v;*.m4b;*.m4p;*.m4v;*.mag;*.mid;*.mkv;*.mod;*.mov;"
        "*.movie;*.mp2v;*.mp2;*.mp3;*.mp4;*.mpa;*.mpeg;*.mpeg4;*.mpg;*.mpv2;*.mts;*.ogg;*.ogm;"
        "*.pmp;*.pss;*.pva;*.qt;*.ram;*.rm;*.rmvb;*.rp;*.rpm;*.rt;*.scm;*.smi;*.smil;*.svx;"
        "*.swf;*.tga;*.tod;*.tp;*.tpr;*.ts;*.vcd;*.vob;*.voc;*.vp6;*.wav;*.webm;*.wma;*.wm;"
        "*.wmp;*.wmv;*.xlmv;*.xv;*.xvid|字幕文件|*.srt;*.ass;*.ssa;*.vtt;*.sub;*.idx|所有文件|*.*");
    return filter;
}

QString LocalOpen::qtFileFilter(const QString &filter)
{
    // Matches one bracketed group at the end with the spaces around it, so 种子文件(*.torrent) becomes
    // 种子文件 and the patterns, added again below, do not appear twice.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over pairs; a last description without patterns is left out. For 字幕文件|*.srt;*.ass the
    // single pass gives 字幕文件 (*.srt *.ass).
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");  // also names without a dot
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

bool LocalOpen::isTorrentPath(const QString &path)
{
    // right(7) returns the whole text when it is shorter, so short names just fail to match.
    // A.TORRENT matches, and the dot is not part of the test.
    return path.right(7).toLower() == QLatin1String("torrent");
}

// Runs before the dialogs, so the play list is already empty when the user cancels one. Taking the
// list over also cancels a lookup or resolution, whose late answer could otherwise fill the list
// or start playing over the new choice.
void LocalOpen::clearForOpening()
{
    m_window.companions().播放列表窗口->hide();
    m_window.companions().打开媒体窗口->打开文件夹等->hide();
    m_online.takeOverPlayList();
}

void LocalOpen::playAddress(const QString &address)
{
    if (m_window.frame().高级选择夹1->currentIndex() != MainWindow::PlayerPage)
        m_window.showPlayerPage();
    m_player.openAddress(toGbk(address));
}

void LocalOpen::openMediaFile()
{
    clearForOpening();
    const QString path = m_chooseFile(&m_window, QStringLiteral("打开文件"), mediaFileFilter());
    // The file is offered to the tracks first; when they take it as a subtitle, it is not opened
    // as a medium.
    if (!path.isEmpty() && !m_tracks.takeSubtitleFile(path))
        playAddress(path);
}

void LocalOpen::openFolder()
{
    clearForOpening();
    const QString folder = m_chooseFolder(&m_window, QStringLiteral("选择文件夹"));
    if (!folder.isEmpty())
        listFolder(folder);
}

void LocalOpen::openFolderPath(const QString &folder)
{
    clearForOpening();
    listFolder(folder);
}

void LocalOpen::openMediaFiles(const QStringList &paths)
{
    clearForOpening();
    if (paths.isEmpty())
        return;
    QFileInfoList files;
    for (const QString &path : paths)
        files << QFileInfo(path);
    // The row that plays shows as the list's current one.
    QTreeWidget *list = m_window.companions().播放列表窗口->文件列表框;
    // Row 0 is selected in the callback because it is sure to exist only once the rows are in.
    // Playing does not wait for that: the next line opens the first path directly.
    showInPlayList(files, [list] { list->setCurrentItem(list->topLevelItem(0)); });
    playAddress(paths.front());
}

// The files of a folder become the play list; nothing plays until a row is chosen.
void LocalOpen::listFolder(const QString &folder)
{
    // Name order, as a folder listing reads on the systems this player came from.
    showInPlayList(QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void LocalOpen::showInPlayList(const QFileInfoList &files, std::function<void()> listed)
{
    PlayListFiller &list = m_online.playList();
    const PlayListFiller::FillHandle fill = list.restart();
    // Name and full path fill the first two fields; the empty third is the torrent index that
    // online rows carry. A row chosen later is played from its path.
    for (const QFileInfo &file : files)
        list.push(fill, {file.fileName(), file.filePath(), {}});
    list.finish(fill, std::move(listed));
    if (m_window.frame().高级选择夹1->currentIndex() != MainWindow::PlayerPage)
        m_window.showPlayerPage();
    m_window.companions().播放列表窗口->show();
}

void LocalOpen::openAddress()
{
    clearForOpening();
    OpenAddressWindow *dialog = m_window.companions().openAddressWindow();
    // The window is used again by later openings. Without the flag each opening would add a
    // connection, and on the third one a single confirmation would run confirmAddress three times.
    if (!m_addressWindowBound) {
        m_addressWindowBound = true;
        connect(dialog, &OpenAddressWindow::addressConfirmed, this,
                [this](const QString &typed) { confirmAddress(typed); });
    }
    // The difference of the centres is the dialog's top-left corner: a 1000 by 600 window at (0,
    // 0) has its centre at (499, 299), a 400 by 200 dialog at (199, 99), so the dialog goes to
    // (300, 200).
    btseeker::app::moveCompanion(dialog, m_window.geometry().center() - dialog->rect().center());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->编辑框1->setFocus();
}

void LocalOpen::confirmAddress(const QString &typed, const QString &peerLink)
{
    const playback::TypedAddress read = playback::readTypedAddress(toGbk(typed));
    if (read.action == playback::TypedAddressAction::LookUpMagnet) {
        // The swarm, when it plays the link, takes its trackers and peers too.
        m_online.startFileListLookup(
            read.text, {(peerLink.isEmpty() ? typed : peerLink).toStdString(), {}, {}});
        return;
    }
    // A folder is listed, as the folder opening does, rather than left to the engine.
    if (!typed.isEmpty() && QFileInfo(typed).isDir()) {
        listFolder(typed);
        return;
    }
    if (m_window.frame().高级选择夹1->currentIndex() != MainWindow::PlayerPage)
        m_window.showPlayerPage();
    // read.text goes on as it is, since toGbk was applied before the reading; playAddress would
    // convert it a second time.
    m_player.openAddress(read.text);
}

void LocalOpen::toggleOpenDropDown()
{
    m_window.companions().播放列表窗口->hide();
    OpenMediaWindow *panel = m_window.companions().打开媒体窗口;
    QWidget *group = panel->打开文件夹等;
    // isHidden tells the group's own state; isVisible would also be false while a parent is not
    // shown.
    if (!group->isHidden()) {
        group->hide();
        return;
    }
    group->move(panel->打开文件按钮->x(), panel->打开文件按钮->y() + panel->打开文件按钮->height());
    group->show();
    group->raise();
}

void LocalOpen::openTorrentAction()
{
    clearForOpening();
    QString path;
    if (!m_pendingTorrentPath.isEmpty()) {
        // Taken and cleared at once, so a dropped path serves one opening and the next click asks
        // with the dialog again.
        path = m_pendingTorrentPath;
        m_pendingTorrentPath.clear();
    } else {
        path = m_chooseFile(&m_window, QStringLiteral("选择BT种子文件："),
                            QStringLiteral("种子文件(*.torrent)|*.torrent"));
    }
    if (path.isEmpty())
        return;
    // An unreadable file gives an empty hash: the lookup then reports its failure.
    // Only the newest request's answer counts.
    m_torrentReading.start([path](const std::atomic<bool> &) { return readTorrentFile(path); },
                           [this](const TorrentRead &read) {
                               m_online.startFileListLookup(read.infoHash, {{}, read.bytes, {}});
                           });
}

// The order of the tests matters: subtitle, torrent, folder, then whatever is left as a medium.
// Subtitles come before any clearing, because they belong to the medium that is playing and must
// not disturb the play list.
void LocalOpen::openDroppedFile(const QString &path)
{
    if (m_tracks.takeSubtitleFile(path))
        return;
    if (isTorrentPath(path)) {
        m_pendingTorrentPath = path;
        openTorrentAction();
        return;
    }
    if (QFileInfo(path).isDir()) {
        clearForOpening();
        listFolder(path);
        return;
    }
    // The play list is kept for a dropped medium unless online work is running; that work could
    // otherwise finish later and refill the list or open its own address over this one.
    if (m_online.running())
        m_online.takeOverPlayList();
    playAddress(path);
}
