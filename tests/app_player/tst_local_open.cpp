// The local openings: a folder listed in name order and played row by row without any
// request, dropped .torrent files played through their info hash, dropped media files,
// the typed-address rule of 打开地址窗口, the open panel's drop-down, the dialogs'
// filters, and the first-run engine check with its failure boxes.

#include "app/frame/companion_windows.h"
#include "app/widgets/image_button.h"
#include "app/opening/local_open.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/online/online_play.h"
#include "app/player/player_page.h"
#include "app/player/player_page_status.h"
#include "playback/engine_archive.h"
#include "player_test_support.h"
#include "sample_video.h"
#include "search_test_support.h"
#include "support/sample_torrents.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

#include <functional>
#include <memory>

using btseeker::playback::PlayerEngine;
using playertest::PlayerWindow;
using playertest::waitUntil;

namespace {

constexpr int kPlayTimeoutMs = 20000;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray torrentOf(const std::string &info)
{
    return QByteArray::fromStdString("d8:announce9:udp://x:14:info" + info + "e");
}

}  // namespace

class LocalOpenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aFolderIsListedInNameOrderAndItsRowsPlayWithoutRequests();
    void aDroppedOrTypedFolderIsListedNotHandedToTheEngine();
    void anAddressTheEngineRefusesIsAnsweredAtOnce();
    void droppedTorrentFilesArePlayedThroughTheirInfoHash();
    void aDroppedMediaFileIsOpened();
    void theTypedAddressRule();
    void theOpenPanelDropDownTogglesUnderTheOpenButton();
    void theMediaDialogGetsItsFilterAndACancelPlaysNothing();
    void dialogFiltersInQtForm();
    void theRealDialogsLeaveNoFileInTheHomeFolder();
    void theDialogsStartAtHomeNotInTheWorkingFolder();
    void aFifoNamedTorrentNeitherBlocksNorPlays();
    void engineFilesAreUnpackedOnceOrTheProcessEnds();

private:
    MainWindow &window() { return m_bound->window(); }
    LocalOpen &local() { return *m_bound->player.localOpen; }
    PlayerPage &player() { return *m_bound->player.playerPage; }
    QTreeWidget *list() { return window().companions().播放列表窗口->文件列表框; }

    QTemporaryDir m_files;
    QString m_sample;
    std::unique_ptr<playertest::ScriptedServices> m_services;
    std::unique_ptr<searchtest::BoxRecorder> m_boxes;
    std::unique_ptr<PlayerWindow> m_bound;
};

void LocalOpenTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_sample = m_files.filePath(QStringLiteral("sample.mp4"));
    QVERIFY(btseeker::testing::makeSampleVideo(m_sample.toStdString()));
}

void LocalOpenTest::init()
{
    m_services = std::make_unique<playertest::ScriptedServices>();
    m_boxes = std::make_unique<searchtest::BoxRecorder>();
    m_bound = std::make_unique<PlayerWindow>(playertest::scriptedSettings(),
                                             m_services->factory());
}

void LocalOpenTest::cleanup()
{
    m_bound.reset();
    m_boxes.reset();
    m_services.reset();
}

void LocalOpenTest::aFolderIsListedInNameOrderAndItsRowsPlayWithoutRequests()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(m_sample, folder.filePath(QStringLiteral("b.mp4"))));
    writeFile(folder.filePath(QStringLiteral("A clip.mkv")), "x");
    writeFile(folder.filePath(QStringLiteral("c 字幕.txt")), "x");
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("d sub")));
    writeFile(folder.filePath(QStringLiteral("d sub/e.mp4")), "x");
    list()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("stale")}));

    QString askedTitle;
    local().setFolderChooser([&](QWidget *, const QString &title) {
        askedTitle = title;
        return folder.path();
    });
    window().mainMenu().actionOpenFolder->trigger();  // from the search page's main menu
    QCOMPARE(askedTitle, QStringLiteral("选择文件夹"));
    QCOMPARE(window().frame().高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    QTRY_COMPARE(list()->topLevelItemCount(), 3);
    QVERIFY(window().companions().播放列表窗口->isVisible());
    const QStringList names{QStringLiteral("A clip.mkv"), QStringLiteral("b.mp4"),
                            QStringLiteral("c 字幕.txt")};
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(list()->topLevelItem(i)->text(0), names[i]);
        QCOMPARE(list()->topLevelItem(i)->text(1), QDir(folder.path()).filePath(names[i]));
    }

    const QRect row = list()->visualItemRect(list()->topLevelItem(1));
    // A user's double click: a click, then the second press that makes it double.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(waitUntil([&] { return player().engine().GetState() == PlayerEngine::kPlaying; },
                      kPlayTimeoutMs));
    QCOMPARE(player().state().currentEntryRow, 1);
    QVERIFY(m_services->requests().empty());

    // A cancelled folder choice leaves the play list empty.
    local().setFolderChooser([](QWidget *, const QString &) { return QString(); });
    window().playerMenu().actionPlayFolder->trigger();
    QCOMPARE(list()->topLevelItemCount(), 0);
    QVERIFY(!window().companions().播放列表窗口->isVisible());
}

void LocalOpenTest::aDroppedOrTypedFolderIsListedNotHandedToTheEngine()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(m_sample, folder.filePath(QStringLiteral("b.mp4"))));
    writeFile(folder.filePath(QStringLiteral("a.mkv")), "x");
    QSignalSpy engineStates(&player(), &PlayerPage::engineStateChanged);
    const std::function<void()> ways[] = {
        [&] { emit window().fileDropped(folder.path()); },
        [&] {
            window().mainMenu().actionOpenUrl->trigger();
            window().companions().openAddressWindow()->编辑框1->setText(folder.path());
            window().companions().openAddressWindow()->确定按钮->click();
        },
    };
    for (const auto &open : ways) {
        list()->clear();
        open();
        QTRY_COMPARE(list()->topLevelItemCount(), 2);
        QCOMPARE(list()->topLevelItem(1)->text(1), QDir(folder.path()).filePath("b.mp4"));
        QVERIFY(window().companions().播放列表窗口->isVisible());
        QCOMPARE(engineStates.size(), 0);
    }
}

// Addresses the dialog advertises but the engine does not take: told at once.
void LocalOpenTest::anAddressTheEngineRefusesIsAnsweredAtOnce()
{
    QSignalSpy failed(&player(), &PlayerPage::openFailed);
    window().mainMenu().actionOpenUrl->trigger();
    window().companions().openAddressWindow()->编辑框1->setText(QStringLiteral("ed2k://|file|a.avi|1|A|/"));
    window().companions().openAddressWindow()->确定按钮->click();
    QCOMPARE(failed.size(), 1);
    const QString text = PlayerPage::openFailureText(PlayerEngine::OpenFailure::Refused);
    QCOMPARE(player().panel().caption(), text);
    QCOMPARE(window().frame().高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    QVERIFY(!player().state().openPending);

    // The text stays while the user is on the page; after a visit to another page the
    // player page is idle again: no caption, and idleLogo.
    player().statusUpdater().step();
    QCOMPARE(player().panel().caption(), text);
    QVERIFY(!player().panel().showsPicture());
    window().showSearchPage();
    window().showPlayerPage();
    QCOMPARE(player().panel().caption(), QString());
    QVERIFY(player().panel().showsPicture());
    QVERIFY(!player().state().lookupBusy);
}

void LocalOpenTest::droppedTorrentFilesArePlayedThroughTheirInfoHash()
{
    const struct {
        const char *file;
        QByteArray bytes;
        std::string hash;  // empty: the lookup fails without asking any service
    } cases[] = {
        {"Movie.TORRENT", torrentOf(btseeker::testing::kSingleFileInfo),
         btseeker::testing::kSingleFileHash},
        {"moviestorrent", torrentOf(btseeker::testing::kMultiFileInfo),
         btseeker::testing::kMultiFileHash},
        {"broken.torrent", QByteArray("d4:infod4:name"), ""},
    };
    for (const auto &c : cases) {
        cleanup();
        init();
        const QString path = m_files.filePath(QString::fromLatin1(c.file));
        writeFile(path, c.bytes);
        QSignalSpy finished(m_bound->player.onlinePlay, &OnlinePlay::lookupFinished);
        emit window().fileDropped(path);
        QVERIFY2(finished.wait(10000), c.file);
        QVERIFY2(player().state().lookupHash == c.hash, c.file);
        QVERIFY(local().pendingTorrentPath().isEmpty());
        QCOMPARE(m_services->requestsContaining("/req_subBT/info_hash/" + c.hash + "/"),
                 c.hash.empty() ? 0 : 1);
        // Nothing answers here: the lookup ends in its failure box and the search page.
        QCOMPARE(m_boxes->boxes.size(), size_t(1));
        QCOMPARE(m_boxes->boxes[0].text, QStringLiteral("读取网络资源失败，请返回重试"));
        QCOMPARE(window().frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
    }
}

void LocalOpenTest::aDroppedMediaFileIsOpened()
{
    emit window().fileDropped(m_sample);
    QCOMPARE(window().frame().高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    QVERIFY(waitUntil([&] { return player().engine().GetState() == PlayerEngine::kPlaying; },
                      kPlayTimeoutMs));
    QCOMPARE(QString::fromStdString(player().state().playAddress), m_sample);
    QVERIFY(m_services->requests().empty());
    // A local file gets no stream cookie.
    QCOMPARE(player().engine().GetConfig(btseeker::playback::kStreamCookieItem),
             std::string("FTN5K="));
}

void LocalOpenTest::theTypedAddressRule()
{
    const struct {
        const char *typed;
        std::string lookupHash;  // empty: opened as an address
    } cases[] = {
        {"", ""},
        {"magnet:?xt=urn:btih:ABCDEF&dn=movie", "ABCDEF&dn=movie"},
        {"magnet:?xt=urn:btih:a:b:C0FFEE", "C0FFEE"},
        {"Magnet:?xt=urn:btih:ABCDEF", ""},
        {"MAGNET:?XT=URN:BTIH:ABCDEF", ""},
        {"http://127.0.0.1:9/movie.mp4", ""},
    };
    bool byEnter = false;  // confirmed by 确定按钮 and by Enter in turn
    for (const auto &c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        window().mainMenu().actionOpenUrl->trigger();
        OpenAddressWindow *dialog = window().companions().openAddressWindow();
        QVERIFY(dialog->isVisible());
        dialog->编辑框1->setText(typed);
        const int lookups = m_services->requestsContaining("/req_subBT/");
        if (byEnter)
            QTest::keyClick(dialog->编辑框1, Qt::Key_Return);
        else
            dialog->确定按钮->click();
        byEnter = !byEnter;
        QVERIFY(!dialog->isVisible());
        if (c.lookupHash.empty()) {
            QCOMPARE(QString::fromStdString(player().state().playAddress), typed);
            QVERIFY(!m_bound->player.onlinePlay->running());  // no lookup was started
            QCOMPARE(m_services->requestsContaining("/req_subBT/"), lookups);
        } else {
            QCOMPARE(player().state().lookupHash, c.lookupHash);
            QTRY_COMPARE(m_services->requestsContaining("/req_subBT/"), lookups + 1);
        }
    }
    // The dialog keeps the text typed last.
    window().playerMenu().actionPlayUrl->trigger();
    QCOMPARE(window().companions().openAddressWindow()->编辑框1->text(),
             QStringLiteral("http://127.0.0.1:9/movie.mp4"));
    window().companions().openAddressWindow()->取消按钮->click();
    QVERIFY(!window().companions().openAddressWindow()->isVisible());
}

void LocalOpenTest::theOpenPanelDropDownTogglesUnderTheOpenButton()
{
    OpenMediaWindow *panel = window().companions().打开媒体窗口;
    window().companions().播放列表窗口->show();
    panel->打开文件右边下拉按钮->click();
    QVERIFY(!panel->打开文件夹等->isHidden());
    QVERIFY(!window().companions().播放列表窗口->isVisible());
    QCOMPARE(panel->打开文件夹等->pos(),
             panel->打开文件按钮->pos() + QPoint(0, panel->打开文件按钮->height()));
    panel->打开文件右边下拉按钮->click();
    QVERIFY(panel->打开文件夹等->isHidden());

    // A button in the group closes it again.
    panel->打开文件右边下拉按钮->click();
    local().setFileChooser([](QWidget *, const QString &, const QString &) { return QString(); });
    panel->打开BT文件按钮->click();
    QVERIFY(panel->打开文件夹等->isHidden());
    QVERIFY(m_services->requests().empty());
}

void LocalOpenTest::theMediaDialogGetsItsFilterAndACancelPlaysNothing()
{
    list()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("stale")}));
    QString filter;
    local().setFileChooser([&](QWidget *owner, const QString &, const QString &asked) {
        filter = asked;
        return owner == &window() ? QString() : QStringLiteral("/wrong/owner.mp4");
    });
    window().companions().打开媒体窗口->打开文件按钮->click();
    QCOMPARE(filter, LocalOpen::mediaFileFilter());
    QVERIFY(filter.startsWith(QStringLiteral("所有媒体文件()|*.3g2;*.3gp;")));
    QVERIFY(filter.endsWith(
        QStringLiteral(";*.xvid|字幕文件|*.srt;*.ass;*.ssa;*.vtt;*.sub;*.idx|所有文件|*.*")));
    QCOMPARE(list()->topLevelItemCount(), 0);
    QVERIFY(player().state().playAddress.empty());

    local().setFileChooser([&](QWidget *, const QString &title, const QString &asked) {
        filter = title + QLatin1Char('|') + asked;
        return QString();
    });
    window().mainMenu().actionOpenTorrent->trigger();
    QCOMPARE(filter, QStringLiteral("选择BT种子文件：|种子文件(*.torrent)|*.torrent"));
    QVERIFY(m_services->requests().empty());
}

void LocalOpenTest::dialogFiltersInQtForm()
{
    QCOMPARE(LocalOpen::qtFileFilter(QStringLiteral("种子文件(*.torrent)|*.torrent")),
             QStringLiteral("种子文件 (*.torrent)"));
    QCOMPARE(LocalOpen::qtFileFilter(QStringLiteral("媒体()|*.mp4;*.mkv|所有文件|*.*")),
             QStringLiteral("媒体 (*.mp4 *.mkv);;所有文件 (*)"));
    const QString media = LocalOpen::qtFileFilter(LocalOpen::mediaFileFilter());
    QVERIFY(media.startsWith(QStringLiteral("所有媒体文件 (*.3g2 *.3gp *.3gp2 ")));
    QVERIFY(media.endsWith(QStringLiteral(
        " *.xvid);;字幕文件 (*.srt *.ass *.ssa *.vtt *.sub *.idx);;所有文件 (*)")));

    const struct {
        const char *path;
        bool torrent;
    } paths[] = {{"/a/x.torrent", true},  {"/a/X.TORRENT", true}, {"/a/xtorrent", true},
                 {"/a/x.torrent.mp4", false}, {"torren", false},   {"/a/x.mp4", false}};
    for (const auto &c : paths)
        QVERIFY2(LocalOpen::isTorrentPath(QString::fromLatin1(c.path)) == c.torrent, c.path);
}

void LocalOpenTest::engineFilesAreUnpackedOnceOrTheProcessEnds()
{
    // A usable folder: unpacked once, the marker is written, no box.
    player().checkEngineFiles();
    const QString folder = m_bound->engine.folder.path();
    QVERIFY(QFile::exists(QDir(folder).filePath(
        QString::fromLatin1(btseeker::playback::kEngineMarkerFile.data()))));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("mpv.conf"))));
    QVERIFY(m_boxes->boxes.empty());
    QVERIFY(m_bound->engine.endedWith.empty());

    const struct {
        std::string folder;
        const char *caption;
    } failures[] = {{"", "参数错误"}, {"/dev/null/engine", "初始化失败"}};
    for (const auto &c : failures) {
        m_boxes->boxes.clear();
        PlayerOptions options;
        options.engineSetup = {"", "null", "null"};
        options.engineFolders = btseeker::playback::EngineFolders{c.folder, c.folder};
        std::vector<int> ended;
        options.endProcess = [&](int code) { ended.push_back(code); };
        MainWindow other(playertest::scriptedSettings());
        auto *page = new PlayerPage(other, options);
        page->checkEngineFiles();
        page->checkEngineFiles();  // once per process
        QCOMPARE(m_boxes->boxes.size(), size_t(1));
        QCOMPARE(m_boxes->boxes[0].caption, QString::fromUtf8(c.caption));
        QCOMPARE(m_boxes->boxes[0].text, QStringLiteral("第一次运行初始化失败：请重试！"));
        QCOMPARE(m_boxes->boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(ended, std::vector<int>{1});
    }
}

void LocalOpenTest::theRealDialogsLeaveNoFileInTheHomeFolder()
{
    // CMake gives this test a HOME of its own, empty at the start of every run.
    const QDir home(QDir::homePath());
    QVERIFY(home.path().endsWith(QStringLiteral("home_tst_local_open")));
    QVERIFY(home.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    for (QAction *action : {window().mainMenu().actionOpenTorrent, window().mainMenu().actionOpenFolder}) {
        bool closed = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialog->reject();
                closed = true;
            }
        });
        closer.start(20);
        action->trigger();  // returns once the dialog is closed
        QVERIFY(closed);
    }
    QVERIFY2(home.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             qPrintable(home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                            .join(QLatin1Char(' '))));
}

// The test's working folder is the build folder: a dialog starts at home instead (or in
// the folder a file was last chosen from).
void LocalOpenTest::theDialogsStartAtHomeNotInTheWorkingFolder()
{
    QVERIFY(QDir::currentPath() != QDir::homePath());
    QStringList startedIn;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            startedIn << dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    answer.start(20);
    for (QAction *action :
         {window().mainMenu().actionOpenFile, window().mainMenu().actionOpenFolder})
        action->trigger();  // returns once the dialog is closed
    QCOMPARE(startedIn, (QStringList{QDir::homePath(), QDir::homePath()}));
}

void LocalOpenTest::aFifoNamedTorrentNeitherBlocksNorPlays()
{
    // Opening a FIFO for reading blocks until a writer comes, unless it is not waited for.
    const QString path = m_files.filePath(QStringLiteral("pipe.torrent"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QSignalSpy finished(m_bound->player.onlinePlay, &OnlinePlay::lookupFinished);
    emit window().fileDropped(path);
    QVERIFY(finished.wait(10000));
    QVERIFY(player().state().lookupHash.empty());
    QVERIFY(m_services->requests().empty());
}

QTEST_MAIN(LocalOpenTest)
#include "tst_local_open.moc"
