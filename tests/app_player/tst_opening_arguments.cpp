// What the program opens when the desktop starts it with arguments: the kinds it
// understands, the refusal box for anything else (nothing opens then), the wait for the
// first activation; and the running instance's socket: owner-only, a stale one
// replaced, messages taken or dropped.

#include "app/frame/companion_windows.h"
#include "app/player/local_open.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/desktop/opening_arguments.h"
#include "app/player/player_page.h"
#include "app/desktop/single_instance.h"
#include "player_test_support.h"
#include "search_test_support.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

using playertest::PlayerWindow;

Q_DECLARE_METATYPE(OpeningArgument::Kind)

namespace {

const QString kHash = QStringLiteral("0123456789abcdef0123456789ABCDEF01234567");
const QString kBase32Hash = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");

QByteArray framed(const QByteArray &body)
{
    QByteArray header(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), header.data());
    return header + body;
}

QByteArray serialised(const QStringList &arguments)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << arguments;
    return body;
}

}  // namespace

class OpeningArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void classification_data();
    void classification();
    void openingArgumentsLeaveOutTheRelaunchMarkerAndOptions();

    void anythingNotUnderstoodIsRefusedInOneBoxAndNothingOpens();
    void eachKindOpensOnThePlayerPage();
    void argumentsWaitForTheFirstActivation();

    void theRunningInstanceTakesMessagesThroughAnOwnerOnlySocket();
    void aStaleSocketIsReplaced();
    void oversizedOrMalformedMessagesAreDropped();

private:
    QString file(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_files;
    QTemporaryDir m_runtime;
};

void OpeningArgumentsTest::initTestCase()
{
    QVERIFY(m_files.isValid() && m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner
                                                        | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    QVERIFY(QDir(m_files.path()).mkdir(QStringLiteral("sub")));
    for (const char *name : {"movie.mkv", "Clip.MP4", "notes.txt", "a b.torrent", "xtorrent"}) {
        QFile f(file(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
}

void OpeningArgumentsTest::classification_data()
{
    // "@" stands for the fixture folder; the working folder is that folder.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<OpeningArgument::Kind>("kind");
    QTest::addColumn<QString>("value");
    using A = OpeningArgument;
    const QString magnet = QStringLiteral("magnet:?xt=urn:btih:");
    QTest::addRow("magnet with name and trackers")
        << magnet + kHash + "&dn=a%20b&tr=udp://t.example:80" << A::MagnetLink << magnet + kHash;
    QTest::addRow("magnet, scheme in capitals, xt not first")
        << "MAGNET:?dn=x&xt=urn:btih:" + kBase32Hash << A::MagnetLink
        << magnet + "00443214C74254B635CF84653A56D7C675BE77DF";
    QTest::addRow("magnet with a lower-case base32 hash")
        << magnet + kBase32Hash.toLower() << A::MagnetLink
        << magnet + "00443214C74254B635CF84653A56D7C675BE77DF";
    QTest::addRow("magnet without a btih") << "magnet:?dn=x&xt=urn:sha1:" + kHash
                                           << A::NotUnderstood << "magnet:?dn=x&xt=urn:sha1:" + kHash;
    QTest::addRow("magnet with a short hash") << magnet + "ABC" << A::NotUnderstood << magnet + "ABC";
    QTest::addRow("torrent by absolute path") << "@/a b.torrent" << A::TorrentFile << "@/a b.torrent";
    QTest::addRow("torrent by relative path") << "a b.torrent" << A::TorrentFile << "@/a b.torrent";
    QTest::addRow("a name ending in torrent") << "xtorrent" << A::TorrentFile << "@/xtorrent";
    QTest::addRow("media file, extension in capitals") << "./Clip.MP4" << A::MediaFile << "@/Clip.MP4";
    QTest::addRow("folder") << "sub" << A::Folder << "@/sub";
    QTest::addRow("file URI, percent-encoded") << "file://@/a%20b.torrent" << A::TorrentFile
                                               << "@/a b.torrent";
    QTest::addRow("file URI of localhost") << "file://localhost@/movie.mkv" << A::MediaFile
                                           << "@/movie.mkv";
    QTest::addRow("file URI of another host") << "file://elsewhere@/movie.mkv" << A::NotUnderstood
                                              << "file://elsewhere@/movie.mkv";
    QTest::addRow("http address") << "http://127.0.0.1:1/v.mp4?a=1" << A::WebAddress
                                  << "http://127.0.0.1:1/v.mp4?a=1";
    QTest::addRow("https, scheme in capitals") << "HTTPS://host/x" << A::WebAddress << "HTTPS://host/x";
    QTest::addRow("http without a host") << "http://" << A::NotUnderstood << "http://";
    QTest::addRow("another scheme") << "ftp://host/x.mkv" << A::NotUnderstood << "ftp://host/x.mkv";
    QTest::addRow("a file that is no media") << "notes.txt" << A::NotUnderstood << "notes.txt";
    QTest::addRow("a missing file") << "gone.mkv" << A::NotUnderstood << "gone.mkv";
    QTest::addRow("an option") << "--fullscreen" << A::NotUnderstood << "--fullscreen";
    QTest::addRow("empty") << "" << A::NotUnderstood << "";
}

void OpeningArgumentsTest::classification()
{
    QFETCH(QString, argument);
    QFETCH(OpeningArgument::Kind, kind);
    QFETCH(QString, value);
    argument.replace(QLatin1Char('@'), m_files.path());
    value.replace(QLatin1Char('@'), m_files.path());
    const OpeningArgument classified = classifyOpeningArgument(argument, m_files.path());
    QCOMPARE(classified.kind, kind);
    QCOMPARE(classified.value, value);
    // Made absolute for a running instance in another folder, it reads the same.
    const QStringList absolute = absoluteOpeningArguments({argument}, m_files.path());
    QCOMPARE(classifyOpeningArgument(absolute.front(), QStringLiteral("/")).kind, kind);
}

void OpeningArgumentsTest::openingArgumentsLeaveOutTheRelaunchMarkerAndOptions()
{
    QCOMPARE(openingArgumentsFrom({"qd", "--config", "a.ini", "x", "--config=b.ini", "电影.mkv"}),
             (QStringList{"x", QStringLiteral("电影.mkv")}));
    QCOMPARE(openingArgumentsFrom({"qd"}), QStringList());
    QCOMPARE(openingArgumentsFrom({"x", "qd"}), (QStringList{"x", "qd"}));
}

void OpeningArgumentsTest::anythingNotUnderstoodIsRefusedInOneBoxAndNothingOpens()
{
    PlayerWindow bound(playertest::scriptedSettings());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    ArgumentOpener opener(window, *bound.player.localOpen);
    QSignalSpy opened(&opener, &ArgumentOpener::opened);

    const QString longOne = "ftp://" + QString(1000, QLatin1Char('x'));
    opener.open({"magnet:?xt=urn:btih:" + kHash, "bogus\nline", file("movie.mkv"), longOne});

    QCOMPARE(boxes.boxes.size(), size_t(1));
    const MessageBoxRequest &box = boxes.boxes[0];
    QCOMPARE(box.caption, QStringLiteral("无法打开"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.owner, &window);
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], QStringLiteral("“bogus line”"));
    QVERIFY(lines[2].startsWith(QStringLiteral("“ftp://xxx")) && lines[2].size() < 220);
    QVERIFY(!box.text.contains(kHash) && !box.text.contains(QStringLiteral("movie.mkv")));

    QCOMPARE(opened.count(), 0);
    QCOMPARE(window.高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
    QVERIFY(bound.player.playerPage->state().pendingInfoHash.empty());
    QVERIFY(bound.player.playerPage->state().playAddress.empty());
    QCOMPARE(window.播放列表窗口->文件列表框->topLevelItemCount(), 0);
}

void OpeningArgumentsTest::eachKindOpensOnThePlayerPage()
{
    playertest::ScriptedServices services;  // every lookup gets an empty answer
    PlayerWindow bound(playertest::scriptedSettings(), services.factory());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    ArgumentOpener opener(window, *bound.player.localOpen);
    PlayerPage &player = *bound.player.playerPage;
    QTreeWidget *list = window.播放列表窗口->文件列表框;

    // Several media files: the play list in their order, the first one playing.
    opener.open({file("movie.mkv"), file("Clip.MP4")});
    QCOMPARE(window.高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    QTRY_COMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(1), file("Clip.MP4"));
    QCOMPARE(playertest::fromGbk(player.state().playAddress), file("movie.mkv"));

    // A folder: its files listed, nothing new plays.
    player.state().playAddress.clear();
    opener.open({m_files.path()});
    QTRY_COMPARE(list->topLevelItemCount(), 5);
    QVERIFY(player.state().playAddress.empty());

    // A web address plays as given; a magnet link goes to the file-list lookup by its hash.
    opener.open({QStringLiteral("http://127.0.0.1:1/v.mp4")});
    QCOMPARE(playertest::fromGbk(player.state().playAddress), QStringLiteral("http://127.0.0.1:1/v.mp4"));
    opener.open({"magnet:?xt=urn:btih:" + kHash + "&tr=udp://t:80"});
    QTRY_VERIFY_WITH_TIMEOUT(!services.requests().empty(), 10000);
    QVERIFY(QString::fromStdString(services.requests().front()).contains(kHash, Qt::CaseInsensitive));
}

void OpeningArgumentsTest::argumentsWaitForTheFirstActivation()
{
    playertest::EngineOptions engine;
    MainWindow window(playertest::scriptedSettings());
    const PlayerBinding player = bindPlayer(window, nullptr, engine.options());
    ArgumentOpener opener(window, *player.localOpen);
    QSignalSpy opened(&opener, &ArgumentOpener::opened);
    opener.open({m_files.path()});
    QCOMPARE(opened.count(), 0);
    window.show();
    QVERIFY(opened.wait(10000));
    QCOMPARE(opened.first().first().toString(), m_files.path());
    QTRY_COMPARE(window.播放列表窗口->文件列表框->topLevelItemCount(), 5);
}

void OpeningArgumentsTest::theRunningInstanceTakesMessagesThroughAnOwnerOnlySocket()
{
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    const QString path = SingleInstance::socketPath();
    QCOMPARE(path, m_runtime.filePath(QStringLiteral("btseeker.socket")));
    struct stat socketStat {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &socketStat), 0);
    QCOMPARE(socketStat.st_mode & 0077, 0u);

    QSignalSpy received(&instance, &SingleInstance::argumentsReceived);
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
    const QStringList arguments{QStringLiteral("magnet:?xt=urn:btih:") + kHash, QString(),
                                QStringLiteral("/电影/a b.mkv")};
    const QByteArray message = framed(serialised(arguments));
    // In two pieces, as a slow sender would.
    client.write(message.left(3));
    client.flush();
    client.write(message.mid(3));
    QVERIFY(received.wait(5000));
    QCOMPARE(received.first().first().toStringList(), arguments);
    QTRY_VERIFY(client.bytesAvailable() > 0);
    QCOMPARE(client.readAll(), QByteArray("1"));
}

void OpeningArgumentsTest::aStaleSocketIsReplaced()
{
    const QString path = SingleInstance::socketPath();
    QFile::remove(path);
    // What a crashed instance leaves: a socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFile::exists(path));

    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
}

void OpeningArgumentsTest::oversizedOrMalformedMessagesAreDropped()
{
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    QSignalSpy received(&instance, &SingleInstance::argumentsReceived);
    QByteArray oversized(4, '\0');
    qToBigEndian(static_cast<quint32>(SingleInstance::kMostMessageBytes + 1), oversized.data());
    for (const QByteArray &message : {oversized, framed("abc")}) {
        QLocalSocket client;
        client.connectToServer(SingleInstance::socketPath());
        QVERIFY(client.waitForConnected(5000));
        client.write(message);
        // The instance lives on this thread: wait with its event loop running.
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QVERIFY(client.readAll().isEmpty());
    }
    QCOMPARE(received.count(), 0);
}

QTEST_MAIN(OpeningArgumentsTest)
#include "tst_opening_arguments.moc"
