// What a watcher uses, on the local world's sample with tracks (two audio tracks, an
// embedded subtitle track, a UTF-8 and a GBK subtitle file beside a local copy): the
// player's keys, the track menus, subtitle files dropped, chosen or found beside the video.

#include "app/frame/companion_windows.h"
#include "app/widgets/image_button.h"
#include "app/opening/local_open.h"
#include "app/frame/main_window.h"
#include "app/player/player_keys.h"
#include "app/player/player_page.h"
#include "app/player/player_tracks.h"
#include "app/widgets/slider_bar.h"
#include "net/charset.h"
#include "player_test_support.h"
#include "search_test_support.h"
#include "world/world_launcher.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using btseeker::charset::gbk;
using btseeker::playback::PlayerEngine;
using btseeker::playback::TrackKind;
using playertest::waitUntil;

namespace {

constexpr int kPlayTimeoutMs = 20000;

QString samplePath(const char *name)
{
    return QDir(QString::fromStdString(btseeker::world::WorldProcess::samplesDir()))
        .filePath(QString::fromLatin1(name));
}

// The menu's entries (separators left out) with a "*" before the checked one.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
    }
    return texts;
}

QAction *entry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

}  // namespace

class PlayerWatchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_bound.reset(); }

    void keysDriveThePlayerButNotATextField();
    void trackMenusListSwitchAndFollowTheEngine();
    void droppedAndChosenSubtitlesJoinThePlayingMedium();

private:
    MainWindow &window() { return m_bound->window(); }
    PlayerPage &player() { return *m_bound->player.playerPage; }
    PlayerTracks &tracks() { return *m_bound->player.tracks; }
    PlayerEngine &engine() { return player().engine(); }
    PlayerControlWindow *bar() { return window().companions().播放控件窗口; }
    bool reaches(int state)
    {
        return waitUntil([&] { return engine().GetState() == state; }, kPlayTimeoutMs);
    }
    // Opens a local copy of the sample as a dropped file and pauses it.
    void playPaused(const QString &video);
    bool positionNear(int milliseconds)
    {
        return waitUntil([&] { return std::abs(engine().GetPosition() - milliseconds) < 300; });
    }
    bool showsSubtitle(const std::string &utf8)
    {
        return waitUntil([&] { return engine().GetSubtitleText() == gbk(utf8); });
    }
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window(), static_cast<Qt::Key>(qtKey), modifiers);
    }

    QTemporaryDir m_files;
    std::unique_ptr<playertest::PlayerWindow> m_bound;
};

void PlayerWatchTest::init()
{
    m_bound = std::make_unique<playertest::PlayerWindow>(playertest::scriptedSettings());
}

void PlayerWatchTest::playPaused(const QString &video)
{
    emit window().fileDropped(video);
    QVERIFY(reaches(PlayerEngine::kPlaying));
    engine().Pause();
    QVERIFY(reaches(PlayerEngine::kPaused));
}

void PlayerWatchTest::keysDriveThePlayerButNotATextField()
{
    const QString video = m_files.filePath(QStringLiteral("keys.mkv"));
    QVERIFY(QFile::copy(samplePath("tracks.mkv"), video));
    playPaused(video);

    bar()->hide();
    key(Qt::Key_Space);
    QVERIFY(reaches(PlayerEngine::kPlaying));
    QVERIFY(bar()->isVisible());  // shown while a key acts
    QVERIFY(window().playerControls().隐藏鼠标时钟->isActive());
    key(Qt::Key_K);
    QVERIFY(reaches(PlayerEngine::kPaused));

    engine().SetPosition(20000);
    QVERIFY(positionNear(20000));
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int position;
    } seeks[] = {{Qt::Key_Right, Qt::NoModifier, 25000},
                 {Qt::Key_Left, Qt::NoModifier, 20000},
                 {Qt::Key_Right, Qt::ShiftModifier, 50000},
                 {Qt::Key_Left, Qt::ShiftModifier, 20000}};
    for (const auto &seek : seeks) {
        key(seek.key, seek.modifiers);
        QVERIFY2(positionNear(seek.position), qPrintable(QString::number(engine().GetPosition())));
    }
    QCOMPARE(engine().GetState(), PlayerEngine::kPaused);

    SliderBar *volume = bar()->音量滑块条;
    volume->setValue(50);
    key(Qt::Key_Up);
    QCOMPARE(volume->value(), 55);
    QCOMPARE(engine().GetVolume(), 55);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(engine().GetVolume(), 45);
    key(Qt::Key_M);
    QVERIFY(player().muted());
    QCOMPARE(engine().GetVolume(), 0);
    key(Qt::Key_M);
    QCOMPARE(engine().GetVolume(), 45);

    key(Qt::Key_F);
    QVERIFY(player().fullScreen());
    key(Qt::Key_Return);
    QVERIFY(!player().fullScreen());
    key(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(player().fullScreen());
    key(Qt::Key_F);
    QVERIFY(!player().fullScreen());

    QSignalSpy next(bar()->下一个按钮, &QAbstractButton::clicked);
    key(Qt::Key_N);
    QCOMPARE(next.count(), 1);

    // With the play list's keyboard (after a double click on a row) the player's keys
    // act; the keys that move the list's highlight stay with the list.
    QTreeWidget *list = window().companions().播放列表窗口->文件列表框;
    list->clear();
    for (const char *row : {"a.mkv", "b.mkv"})
        list->addTopLevelItem(new QTreeWidgetItem({QString::fromLatin1(row)}));
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(reaches(PlayerEngine::kPlaying));
    QTest::keyClick(list, Qt::Key_K);
    QVERIFY(reaches(PlayerEngine::kPaused));
    QTest::keyClick(list, Qt::Key_M);
    QVERIFY(player().muted());
    QTest::keyClick(list, Qt::Key_M);
    QVERIFY(!player().muted());
    QTest::keyClick(list, Qt::Key_F);
    QVERIFY(player().fullScreen());
    QTest::keyClick(list, Qt::Key_F);
    QVERIFY(!player().fullScreen());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    QCOMPARE(volume->value(), 45);
    int dialogs = 0;
    m_bound->player.localOpen->setFileChooser([&](QWidget *, const QString &, const QString &) {
        ++dialogs;
        return QString();
    });
    key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    key(Qt::Key_O);  // without Ctrl: no key of the player
    QCOMPARE(dialogs, 1);

    // Typed into the open-address window's field, the keys are text.
    window().mainMenu().actionOpenUrl->trigger();
    QLineEdit *field = window().companions().openAddressWindow()->编辑框1;
    field->clear();
    for (const Qt::Key typed : {Qt::Key_Space, Qt::Key_M, Qt::Key_K, Qt::Key_F})
        QTest::keyClick(field, typed);
    QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral(" mkf"));
    QCOMPARE(engine().GetState(), PlayerEngine::kPaused);
    QVERIFY(!player().muted() && !player().fullScreen());
    QCOMPARE(volume->value(), 45);
    QVERIFY(positionNear(20000));
    window().companions().openAddressWindow()->hide();

    // Off the player page the keys are the search page's own.
    window().showSearchPage();
    key(Qt::Key_M);
    QVERIFY(!player().muted());

    searchtest::BoxRecorder boxes;
    window().showPlayerPage();
    m_bound->player.keys->actionKeyList()->trigger();
    QCOMPARE(boxes.boxes.size(), size_t(1));
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("快捷键"));
    QCOMPARE(boxes.boxes[0].text, PlayerKeys::keyListText());
    QCOMPARE(boxes.boxes[0].format, Qt::RichText);  // a table: the columns line up
}

void PlayerWatchTest::trackMenusListSwitchAndFollowTheEngine()
{
    // The local copy with both subtitle files beside it: they load with it.
    const QString video = m_files.filePath(QStringLiteral("千与千寻.mkv"));
    QVERIFY(QFile::copy(samplePath("tracks.mkv"), video));
    QVERIFY(QFile::copy(samplePath("tracks.srt"), m_files.filePath(QStringLiteral("千与千寻.srt"))));
    QVERIFY(QFile::copy(samplePath("tracks.gbk.srt"),
                        m_files.filePath(QStringLiteral("千与千寻.gbk.srt"))));
    playPaused(video);
    QMenu *playerMenu = window().playerMenu().menu;
    QVERIFY(playerMenu->actions().contains(tracks().audioMenu()->menuAction()));

    // Filled from the engine's track-list reports, without opening the menu.
    QTRY_COMPARE(entries(tracks().audioMenu()),
                 (QStringList{QStringLiteral("*国语 (chi)"), QStringLiteral("日语 (jpn)")}));
    QTRY_COMPARE(entries(tracks().subtitleMenu()),
                 (QStringList{QStringLiteral("关闭字幕"), QStringLiteral("内嵌字幕 (chi)"),
                              QStringLiteral("*千与千寻.gbk.srt"), QStringLiteral("千与千寻.srt")}));
    engine().SetPosition(10000);
    QVERIFY(positionNear(10000));
    QVERIFY(showsSubtitle("简体中文字幕：长城"));

    engine().Play();
    QVERIFY(reaches(PlayerEngine::kPlaying));
    entry(tracks().audioMenu(), QStringLiteral("日语 (jpn)"))->trigger();
    QTRY_COMPARE(entries(tracks().audioMenu()),
                 (QStringList{QStringLiteral("国语 (chi)"), QStringLiteral("*日语 (jpn)")}));
    QVERIFY(engine().GetPosition() >= 10000);  // switched, not restarted
    // The embedded cue under way began before the switch: the next one shows.
    entry(tracks().subtitleMenu(), QStringLiteral("内嵌字幕 (chi)"))->trigger();
    engine().SetPosition(40000);
    QVERIFY(showsSubtitle("内嵌字幕 二"));
    entry(tracks().subtitleMenu(), QStringLiteral("关闭字幕"))->trigger();
    QVERIFY(showsSubtitle(""));
    QTRY_COMPARE(entries(tracks().subtitleMenu()).first(), QStringLiteral("*关闭字幕"));

    // Closed: nothing to choose.
    bar()->停止按钮->click();
    QVERIFY(reaches(PlayerEngine::kNothingOpen));
    QTRY_VERIFY(!tracks().audioMenu()->menuAction()->isEnabled());
    tracks().refresh();
    QVERIFY(entries(tracks().subtitleMenu()).isEmpty());
    QVERIFY(!tracks().actionLoadSubtitle()->isEnabled());
}

void PlayerWatchTest::droppedAndChosenSubtitlesJoinThePlayingMedium()
{
    // A copy with nothing beside it; the subtitle files are elsewhere.
    QTemporaryDir videoFolder;
    const QString video = videoFolder.filePath(QStringLiteral("alone.mkv"));
    QVERIFY(QFile::copy(samplePath("tracks.mkv"), video));
    const QString gbkFile = m_files.filePath(QStringLiteral("中文.GBK.SRT"));
    const QString utf8File = m_files.filePath(QStringLiteral("other.srt"));
    QVERIFY(QFile::copy(samplePath("tracks.gbk.srt"), gbkFile));
    QVERIFY(QFile::copy(samplePath("tracks.srt"), utf8File));
    playPaused(video);
    QCOMPARE(engine().GetTracks(TrackKind::Subtitle).size(), size_t(1));

    emit window().fileDropped(gbkFile);
    QTRY_COMPARE(entries(tracks().subtitleMenu()).last(), QStringLiteral("*中文.GBK.SRT"));
    engine().SetPosition(40000);
    QVERIFY(showsSubtitle("第二句：黄河"));
    QCOMPARE(engine().GetState(), PlayerEngine::kPaused);  // the medium played on

    QString asked;
    tracks().setFileChooser([&](QWidget *, const QString &title, const QString &filter) {
        asked = title + QLatin1Char('|') + filter;
        return utf8File;
    });
    tracks().actionLoadSubtitle()->trigger();
    QCOMPARE(asked, QStringLiteral("加载字幕|字幕文件|*.srt;*.ass;*.ssa;*.vtt;*.sub;*.idx|所有文件|*.*"));
    QTRY_COMPARE(entries(tracks().subtitleMenu()).last(), QStringLiteral("*other.srt"));
    QVERIFY(showsSubtitle("外挂字幕 UTF-8"));

    // The open-file dialog's choice of a subtitle file goes the same way.
    m_bound->player.localOpen->setFileChooser(
        [&](QWidget *, const QString &, const QString &) { return gbkFile; });
    window().mainMenu().actionOpenFile->trigger();
    QTRY_COMPARE(engine().GetTracks(TrackKind::Subtitle).size(), size_t(4));
    QCOMPARE(engine().GetState(), PlayerEngine::kPaused);
    QVERIFY(showsSubtitle("第二句：黄河"));
}

QTEST_MAIN(PlayerWatchTest)
#include "tst_player_watch.moc"
