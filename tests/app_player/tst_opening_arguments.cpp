// What the program opens when the desktop starts it with arguments: the kinds it
// understands, the refusal box for anything else (nothing opens then), the wait for the
// first activation; and the running instance's socket: owner-only, a stale one
// replaced, messages taken or dropped.

#include "app/frame/companion_windows.h"
#include "app/opening/local_open.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/desktop/opening_arguments.h"
#include "app/desktop/refusal_box.h"
#include "app/player/player_page.h"
#include "app/desktop/single_instance.h"
#include "player_test_support.h"
#include "search_test_support.h"

#include <QDataStream>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

using playertest::PlayerWindow;

// The kind column of the classification table is fetched by its type, so the enumeration has to be
// known to Qt's metatype system.
Q_DECLARE_METATYPE(OpeningArgument::Kind)

namespace {

// Forty hexadecimal digits in mixed case, so a comparison with it also shows that the case of a
// hash is kept.
const QString kHash = QStringLiteral("0123456789abcdef0123456789ABCDEF01234567");
// The 32 characters of the base32 alphabet, each once: "1", used further down to spoil a hash, is
// not among them.
const QString kBase32Hash = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");

// Puts the length in front of a body as four big-endian bytes that count the body alone: "abc"
// becomes 00 00 00 03 61 62 63. The body is not checked, so malformed ones can be framed too.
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
    // The stream version is fixed so that the bytes do not change with the Qt release the test is
    // built with.
    out.setVersion(QDataStream::Qt_6_0);
    out << arguments;
    return body;
}

// Runs work in a child process that uses plain system calls only (the test's threads
// hold locks the child never gets); its exit status is work's answer.
pid_t startChild(const std::function<int()> &work)
{
    const pid_t child = ::fork();
    // The child leaves through _exit, so neither exit handlers nor destructors run on its copies
    // of the test's objects.
    if (child == 0)
        ::_exit(work());
    return child;
}

// The child's exit status once it has ended, the event loop running meanwhile.
int exitStatusOf(pid_t child, int timeoutMs = 120000)
{
    int status = -1;
    // The wait polls with WNOHANG because the children talk to a SingleInstance living on this
    // thread. A blocking waitpid would stop the event loop that answers them, and both sides would
    // wait for each other.
    const bool ended = playertest::waitUntil(
        [&] { return ::waitpid(child, &status, WNOHANG) == child; }, timeoutMs);
    // A child that overruns its time is killed and then reaped, so that it neither keeps its
    // connections nor stays behind as a zombie.
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    // A child ended by a signal gives -1 as well, a value no regular exit status (0 to 255) can
    // have.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns a blocking descriptor that the caller must close, or -1. It keeps to system calls
// because forked children use it, where QLocalSocket would not do.
int connectedSocket(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array; qstrncpy cuts a longer path and still ends it with a zero byte.
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// A hand-over as a start makes it: the message, then the answer awaited.
bool handedOver(const QByteArray &path, const QByteArray &message)
{
    const int fd = connectedSocket(path);
    if (fd < 0)
        return false;
    char answer = 0;
    // The order matters: the answer is read only after the whole message went out in one send. A
    // connection closed without an answer makes read return 0 and counts as not taken, and
    // MSG_NOSIGNAL turns a write to a closed socket into an error instead of a fatal SIGPIPE.
    const bool taken = ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL)
                           == message.size()
                       && ::read(fd, &answer, 1) == 1 && answer == '1';
    ::close(fd);
    return taken;
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM", "VmPeak").
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon right after the name keeps a field from matching a longer one that starts alike.
    // From "VmRSS:   1234 kB" the number 1234 is returned; a field that is not there gives -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field) && line.at(qstrlen(field)) == ':')
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

// The test functions share two temporary folders: one holds the files to open, the other stands in
// for the user's runtime folder, where the socket is made. Every SingleInstance here uses the same
// socket path, so each test keeps its instance local and it is gone before the next test claims
// the role.
class OpeningArgumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    // Qt Test pairs the two by the "_data" suffix and runs classification() once for each row of
    // the table.
    void classification_data();
    void classification();
    void openingArgumentsLeaveOutTheRelaunchMarkerAndOptions();
    void aFileNamedByBytesThatAreNotUtf8IsReached();

    void anythingNotUnderstoodIsRefusedInOneBoxAndNothingOpens();
    void eachKindOpensOnThePlayerPage();
    void argumentsWaitForTheFirstActivation();

    void theRunningInstanceTakesMessagesThroughAnOwnerOnlySocket();
    void aStaleSocketIsReplaced();
    void oversizedOrMalformedMessagesAreDropped();
    void aLockLeftBehindDoesNotHoldTheStartUp();
    void refusedHandOversShareOneBoxThatNeverWaits();
    void aStartWithTooManyArgumentsSendsWhatFitsAndSaysHowManyAreLeftOut();
    void idleConnectionsAndPartialMessagesLeaveTheSocketWorking();

private:
    // Only builds the path; the file need not exist.
    QString file(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_files;
    QTemporaryDir m_runtime;
};

void OpeningArgumentsTest::initTestCase()
{
    QVERIFY(m_files.isValid() && m_runtime.isValid());
    // A runtime folder is expected to be open to its owner alone, so the mode is set explicitly to
    // 0700.
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner
                                                        | QFile::ExeOwner));
    // Must come before anything asks for the socket path. It keeps the tests away from an instance
    // the user may have running.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    QVERIFY(QDir(m_files.path()).mkdir(QStringLiteral("sub")));
    // Five files: two media files, one torrent, one name that ends in "torrent" without a dot, and
    // one text file. Tests that open the folder expect exactly five rows, so a file added here
    // changes their counts.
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
    // The kind and value columns hold what the classification must give; for a refused argument
    // the value is the argument as it was written.
    QTest::addColumn<OpeningArgument::Kind>("kind");
    QTest::addColumn<QString>("value");
    using A = OpeningArgument;
    const QString magnet = QStringLiteral("magnet:?xt=urn:btih:");
    // The value is cut down to the scheme and the hash: name and tracker are gone from it, and the
    // hash keeps its case.
    QTest::addRow("magnet with name and trackers")
        << magnet + kHash + "&dn=a%20b&tr=udp://t.example:80" << A::MagnetLink << magnet + kHash;
    // The parameters are searched for xt wherever it stands, and the value always begins with the
    // lower-case scheme.
    QTest::addRow("magnet, scheme in capitals, xt not first")
        << "MAGNET:?dn=x&xt=urn:btih:" + kBase32Hash << A::MagnetLink << magnet + kBase32Hash;
    // As written, as the open-link dialog and the result list take a bare link's hash.
    QTest::addRow("magnet with a lower-case base32 hash")
        << magnet + kBase32Hash.toLower() << A::MagnetLink << magnet + kBase32Hash.toLower();
    QTest::addRow("magnet without a btih") << "magnet:?dn=x&xt=urn:sha1:" + kHash
                                           << A::NotUnderstood << "magnet:?dn=x&xt=urn:sha1:" + kHash;
    QTest::addRow("magnet with a short hash") << magnet + "ABC" << A::NotUnderstood << magnet + "ABC";
    // One character too few or too many for either form (39 and 41, 31 and 33), then the right
    // lengths with a character outside the alphabet: "g" is no hexadecimal digit and "1" is not in
    // base32.
    for (const QString &digits : {kHash.left(39), kHash + "0", kBase32Hash.left(31), kBase32Hash + "A",
                                  kHash.left(39) + "g", kBase32Hash.left(31) + "1"})
        QTest::addRow("magnet with the hash %s", qPrintable(digits))
            << magnet + digits << A::NotUnderstood << magnet + digits;
    QTest::addRow("magnet with two hashes: the first")
        << magnet + kHash + "&xt=urn:btih:" + kBase32Hash << A::MagnetLink << magnet + kHash;
    // The first btih decides alone: a valid hash after a bad one does not rescue the link.
    QTest::addRow("magnet whose first hash is none")
        << magnet + "ABC&xt=urn:btih:" + kHash << A::NotUnderstood
        << magnet + "ABC&xt=urn:btih:" + kHash;
    QTest::addRow("torrent by absolute path") << "@/a b.torrent" << A::TorrentFile << "@/a b.torrent";
    // A relative name is resolved against the working folder, and the value is the absolute path.
    QTest::addRow("torrent by relative path") << "a b.torrent" << A::TorrentFile << "@/a b.torrent";
    QTest::addRow("a name ending in torrent") << "xtorrent" << A::TorrentFile << "@/xtorrent";
    QTest::addRow("media file, extension in capitals") << "./Clip.MP4" << A::MediaFile << "@/Clip.MP4";
    QTest::addRow("folder") << "sub" << A::Folder << "@/sub";
    QTest::addRow("file URI, percent-encoded") << "file://@/a%20b.torrent" << A::TorrentFile
                                               << "@/a b.torrent";
    QTest::addRow("file URI of localhost") << "file://localhost@/movie.mkv" << A::MediaFile
                                           << "@/movie.mkv";
    // Only an empty host or localhost means this machine; with another host the path is not tried
    // locally, although the file exists here.
    QTest::addRow("file URI of another host") << "file://elsewhere@/movie.mkv" << A::NotUnderstood
                                              << "file://elsewhere@/movie.mkv";
    QTest::addRow("http address") << "http://127.0.0.1:1/v.mp4?a=1" << A::WebAddress
                                  << "http://127.0.0.1:1/v.mp4?a=1";
    QTest::addRow("https, scheme in capitals") << "HTTPS://host/x" << A::WebAddress << "HTTPS://host/x";
    QTest::addRow("http without a host") << "http://" << A::NotUnderstood << "http://";
    QTest::addRow("another scheme") << "ftp://host/x.mkv" << A::NotUnderstood << "ftp://host/x.mkv";
    // This file exists but is of no known kind, while the next row has a media extension but no
    // file: either lack alone leads to a refusal. The value stays the relative name.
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
    // The folder's name is known only at run time, so the table's placeholder is filled in here,
    // in the argument and in the expected value alike.
    argument.replace(QLatin1Char('@'), m_files.path());
    value.replace(QLatin1Char('@'), m_files.path());
    const OpeningArgument classified = classifyOpeningArgument(argument, m_files.path());
    QCOMPARE(classified.kind, kind);
    QCOMPARE(classified.value, value);
    // A magnet link also keeps its trackers and peers, for the swarm.
    QCOMPARE(classified.link, kind == OpeningArgument::MagnetLink ? argument : QString());
    // Made absolute for a running instance in another folder, it reads the same.
    const QStringList absolute = absoluteOpeningArguments({argument}, m_files.path());
    // The second pass uses "/" as working folder: "a b.torrent" would not be found from there, so
    // it stays a torrent only if it was made absolute first. Links and refused arguments must come
    // through with their kind unchanged.
    QCOMPARE(classifyOpeningArgument(absolute.front(), QStringLiteral("/")).kind, kind);
}

void OpeningArgumentsTest::openingArgumentsLeaveOutTheRelaunchMarkerAndOptions()
{
    // A leading "qd" is dropped, "--config" takes the argument after it along, and
    // "--config=b.ini" goes by itself, which leaves two of the seven.
    QCOMPARE(openingArgumentsFrom({"qd", "--config", "a.ini", "x", "--config=b.ini", "电影.mkv"}),
             (QStringList{"x", QStringLiteral("电影.mkv")}));
    QCOMPARE(openingArgumentsFrom({"qd"}), QStringList());
    // Only in first place is "qd" the marker; later it is an argument like any other.
    QCOMPARE(openingArgumentsFrom({"x", "qd"}), (QStringList{"x", "qd"}));
}

void OpeningArgumentsTest::aFileNamedByBytesThatAreNotUtf8IsReached()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The byte E9 followed by "i" is no valid UTF-8, so a QString cannot carry this name and back
    // again. The file is therefore made with fopen from the raw bytes.
    const QByteArray name = QFile::encodeName(folder.path()) + "/lat\xe9in.mp4";
    FILE *file = std::fopen(name.constData(), "w");
    QVERIFY(file);
    std::fputs("x", file);
    std::fclose(file);
    // The arguments go in as byte strings, since a conversion before this call would already have
    // lost the byte.
    const QStringList arguments = openingArgumentsFrom({name.toStdString(), "missing\xe9.mp4"});
    QCOMPARE(arguments.size(), 2);
    const OpeningArgument opened = classifyOpeningArgument(arguments[0], QStringLiteral("/"));
    QCOMPARE(opened.kind, OpeningArgument::MediaFile);
    // The value ends in the name with U+FFFD in place of the byte, which is not the file's real
    // name.
    QVERIFY(opened.value.endsWith(QStringLiteral("lat\uFFFDin.mp4")));
    char target[4096] = {};
    // readlink succeeds on symbolic links only, so the value must be a link, and its target must
    // be the real name byte for byte. It writes no terminating zero, hence the cleared array and
    // the one byte held back.
    QVERIFY(::readlink(QFile::encodeName(opened.value).constData(), target, sizeof target - 1) > 0);
    QCOMPARE(QByteArray(target), name);
    // A name of such bytes that names nothing stays not understood.
    QCOMPARE(classifyOpeningArgument(arguments[1], folder.path()).kind,
             OpeningArgument::NotUnderstood);
    QVERIFY(::unlink(name.constData()) == 0);  // Qt cannot remove what it cannot name
}

void OpeningArgumentsTest::anythingNotUnderstoodIsRefusedInOneBoxAndNothingOpens()
{
    PlayerWindow bound(playertest::scriptedSettings());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    ArgumentOpener opener(window, *bound.player.localOpen);
    QSignalSpy opened(&opener, &ArgumentOpener::opened);

    const QString longOne = "ftp://" + QString(1000, QLatin1Char('x'));
    // Two arguments that would open stand between two that do not: a single refusal has to hold
    // back the whole list.
    opener.open({"magnet:?xt=urn:btih:" + kHash, "bogus\nline", file("movie.mkv"), longOne});

    QCOMPARE(boxes.boxes.size(), size_t(1));
    const MessageBoxRequest &box = boxes.boxes[0];
    QCOMPARE(box.caption, QStringLiteral("无法打开"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.owner, &window);
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    // One line before the names, one for each of the two refused arguments, and one after them.
    // The line break inside "bogus\nline" became a space; otherwise the argument would add a line
    // of its own.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], QStringLiteral("“bogus line”"));
    // The argument has 1006 characters, so the box has to shorten it.
    QVERIFY(lines[2].startsWith(QStringLiteral("“ftp://xxx")) && lines[2].size() < 220);
    // Arguments that were understood are not named, although they were not opened either.
    QVERIFY(!box.text.contains(kHash) && !box.text.contains(QStringLiteral("movie.mkv")));

    QCOMPARE(opened.count(), 0);
    QCOMPARE(window.frame().高级选择夹1->currentIndex(), int(MainWindow::SearchPage));
    QVERIFY(bound.player.playerPage->state().lookupHash.empty());
    QVERIFY(bound.player.playerPage->state().playAddress.empty());
    QCOMPARE(window.companions().播放列表窗口->文件列表框->topLevelItemCount(), 0);
}

void OpeningArgumentsTest::eachKindOpensOnThePlayerPage()
{
    playertest::ScriptedServices services;  // every lookup gets an empty answer
    PlayerWindow bound(playertest::scriptedSettings(), services.factory());
    MainWindow &window = bound.window();
    searchtest::BoxRecorder boxes;
    ArgumentOpener opener(window, *bound.player.localOpen);
    PlayerPage &player = *bound.player.playerPage;
    QTreeWidget *list = window.companions().播放列表窗口->文件列表框;

    // Several media files: the play list in their order, the first one playing.
    opener.open({file("movie.mkv"), file("Clip.MP4")});
    QCOMPARE(window.frame().高级选择夹1->currentIndex(), int(MainWindow::PlayerPage));
    // The page changes at once, but the rows may come later from the event loop, so the count is
    // waited for.
    QTRY_COMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(1), file("Clip.MP4"));
    // The play address is kept as GBK bytes and has to be converted before it can be compared with
    // a path.
    QCOMPARE(playertest::fromGbk(player.state().playAddress), file("movie.mkv"));
    QTRY_VERIFY(list->topLevelItem(0)->isSelected());  // the playing row shows

    // A folder: its files listed, nothing new plays.
    const std::string playing = player.state().playAddress;
    // The address is copied beforehand because the state is a live one. Five rows, not seven, show
    // that the folder's files replace the two listed before.
    opener.open({m_files.path()});
    QTRY_COMPARE(list->topLevelItemCount(), 5);
    QCOMPARE(player.state().playAddress, playing);

    // A web address plays as given; a magnet link goes to the file-list lookup by its hash.
    opener.open({QStringLiteral("http://127.0.0.1:1/v.mp4")});
    QCOMPARE(playertest::fromGbk(player.state().playAddress), QStringLiteral("http://127.0.0.1:1/v.mp4"));
    opener.open({"magnet:?xt=urn:btih:" + kHash + "&tr=udp://t:80"});
    QTRY_VERIFY_WITH_TIMEOUT(!services.requests().empty(), 10000);
    // Looking at the first request also shows that none of the earlier openings asked the services
    // for anything. The case is ignored, as the lookup may write the hash in either.
    QVERIFY(QString::fromStdString(services.requests().front()).contains(kHash, Qt::CaseInsensitive));
}

void OpeningArgumentsTest::argumentsWaitForTheFirstActivation()
{
    // Declared before the window so that the options outlive it: locals are destroyed in reverse
    // order.
    playertest::EngineOptions engine;
    // The window is built and bound by hand here, because the test needs the time before it is
    // first shown.
    MainWindow window(playertest::scriptedSettings());
    const PlayerBinding player = bindPlayer(window, nullptr, engine.options());
    ArgumentOpener opener(window, *player.localOpen);
    QSignalSpy opened(&opener, &ArgumentOpener::opened);
    opener.open({m_files.path()});
    // Nothing may open yet; the arguments are held until the window has been shown and activated.
    QCOMPARE(opened.count(), 0);
    window.show();
    // The spy's wait sees only signals emitted while it runs, so the opening has to come from the
    // event loop after show() has returned.
    QVERIFY(opened.wait(10000));
    QCOMPARE(opened.first().first().toString(), m_files.path());
    QTRY_COMPARE(window.companions().播放列表窗口->文件列表框->topLevelItemCount(), 5);
}

void OpeningArgumentsTest::theRunningInstanceTakesMessagesThroughAnOwnerOnlySocket()
{
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    const QString path = SingleInstance::socketPath();
    QCOMPARE(path, m_runtime.filePath(QStringLiteral("btseeker.socket")));
    struct stat socketStat {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &socketStat), 0);
    // None of the permission bits of group and others may be set on the socket file.
    QCOMPARE(socketStat.st_mode & 0077, 0u);

    QSignalSpy received(&instance, &SingleInstance::argumentsReceived);
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
    // The null string in the middle must arrive as an element of its own, and the last path has
    // characters outside ASCII.
    const QStringList arguments{QStringLiteral("magnet:?xt=urn:btih:") + kHash, QString(),
                                QStringLiteral("/电影/a b.mkv")};
    const QByteArray message = framed(serialised(arguments));
    // In two pieces, as a slow sender would.
    client.write(message.left(3));
    // Three bytes are less than the length header itself, so the instance has to keep an
    // incomplete header until the rest comes.
    client.flush();
    client.write(message.mid(3));
    QVERIFY(received.wait(5000));
    QCOMPARE(received.first().first().toStringList(), arguments);
    QTRY_VERIFY(client.bytesAvailable() > 0);
    // The answer is exactly one byte, the same that handedOver() waits for.
    QCOMPARE(client.readAll(), QByteArray("1"));
}

void OpeningArgumentsTest::aStaleSocketIsReplaced()
{
    const QString path = SingleInstance::socketPath();
    // bind fails with EADDRINUSE when the path already exists, so anything left there goes first.
    QFile::remove(path);
    // What a crashed instance leaves: a socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    // Closing a bound socket leaves its file in place. Without this check the test could pass with
    // nothing to replace.
    QVERIFY(QFile::exists(path));

    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    QLocalSocket client;
    client.connectToServer(path);
    // A successful claim alone would not show that the path works again; the connection proves
    // that somebody listens there now.
    QVERIFY(client.waitForConnected(5000));
}

void OpeningArgumentsTest::oversizedOrMalformedMessagesAreDropped()
{
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    QSignalSpy received(&instance, &SingleInstance::argumentsReceived);
    QSignalSpy refused(&instance, &SingleInstance::messageRefused);
    // Only a header that announces one byte more than the limit, with no body after it: the
    // refusal must come from the length alone.
    QByteArray oversized(4, '\0');
    qToBigEndian(static_cast<quint32>(SingleInstance::kMostMessageBytes + 1), oversized.data());
    // Eight bytes that claim 500 million strings: nothing is reserved for them.
    QByteArray claimsMany(8, '\0');
    // The first four bytes are the element count QDataStream reads for a list. At 24 bytes for
    // each QString on a 64-bit system, reserving for that count would take about 12 GB.
    qToBigEndian(static_cast<quint32>(500000000), claimsMany.data());
    // VmPeak measures address space. Memory that is reserved but never touched would not show in
    // the resident size.
    const long peakBefore = statusKiB("VmPeak");
    for (const QByteArray &message : {oversized, framed("abc"), framed(claimsMany)}) {
        // The count is taken before the connection is made, so each of the three messages must
        // bring exactly one refusal of its own.
        const int refusedBefore = refused.count();
        QLocalSocket client;
        client.connectToServer(SingleInstance::socketPath());
        QVERIFY(client.waitForConnected(5000));
        client.write(message);
        // The instance's own refusal, not its time-out (which would also drop it).
        // The instance lives on this thread: wait with its event loop running.
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), refusedBefore + 1,
                                  SingleInstance::kReadTimeoutMs * 4);
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        // The connection is closed without the "1", which tells the sender that its message was
        // not taken.
        QVERIFY(client.readAll().isEmpty());
    }
    QCOMPARE(received.count(), 0);
    // The figures are in KiB, so the bound is 256 MiB: wide enough for ordinary growth and far
    // below what the claimed count would need.
    QVERIFY2(statusKiB("VmPeak") - peakBefore < 256 * 1024,
             qPrintable(QString::number(statusKiB("VmPeak") - peakBefore)));
}

void OpeningArgumentsTest::aLockLeftBehindDoesNotHoldTheStartUp()
{
    // A lock file as another host's start would leave it: the kernel's lock is what counts.
    QFile lock(SingleInstance::socketPath() + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The text names an owner, but after close() no process holds a lock on the file. The claim
    // must therefore succeed whatever the file says.
    lock.write("4242\nbtseeker\nanother-host\n");
    lock.close();
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
}

void OpeningArgumentsTest::refusedHandOversShareOneBoxThatNeverWaits()
{
    PlayerWindow bound(playertest::scriptedSettings());
    MainWindow &window = bound.window();
    ArgumentOpener opener(window, *bound.player.localOpen);
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    // The opener is the context object, so the connection ends with it. The refusals are shown
    // first and the number of arguments left out is added to them afterwards.
    connect(&instance, &SingleInstance::argumentsReceived, &opener,
            [&opener](const QStringList &received, qsizetype leftOut) {
                opener.open(received);
                opener.refusals().addLeftOut(leftOut);
            });

    // Real boxes: each refusal's box once waited in a loop of its own, in which the next
    // hand-over opened the next box, until the stack ran out.
    constexpr int kHandOvers = 5000;
    // Path and message are prepared before the fork, so that the child only connects, sends and
    // reads.
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
    const QByteArray message = SingleInstance::message({QStringLiteral("bogus")});
    const pid_t sender = startChild([&] {
        for (int i = 0; i < kHandOvers; ++i)
            if (!handedOver(path, message))
                return 1;
        return 0;
    });
    // Status 0 means that all 5000 hand-overs were answered, one after another, while the boxes
    // were being shown on this thread.
    QCOMPARE(exitStatusOf(sender), 0);

    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes << box;
    // All refusals share a single visible box, and it is the one the opener keeps.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front(), opener.refusals().box());
    const QStringList lines = boxes.front()->text().split(QLatin1Char('\n'));
    // Only the first kMostNamed refusals get a line of their own; the others appear as one number,
    // 5000 less kMostNamed.
    QCOMPARE(lines.count(QStringLiteral("“bogus”")), int(RefusalBox::kMostNamed));
    // The last hand-overs may still be queued when the sender ends: wait for their count.
    const QString leftOut = QStringLiteral("以及另外 %1 项").arg(kHandOvers - RefusalBox::kMostNamed);
    QTRY_VERIFY2(boxes.front()->text().split(QLatin1Char('\n')).contains(leftOut),
                 qPrintable(boxes.front()->text().split(QLatin1Char('\n')).filter(QStringLiteral("以及另外")).join(QLatin1Char(' '))));

    // Closed, the next refusal starts a box of its own, naming only itself.
    boxes.front()->accept();
    // box() must become null after closing, because a further refusal would otherwise be added to
    // a box nobody sees.
    QTRY_VERIFY(!opener.refusals().box());
    opener.open({QStringLiteral("again")});
    QVERIFY(opener.refusals().box());
    // One opening quotation mark means one named argument, so nothing is carried over from the
    // closed box.
    QCOMPARE(opener.refusals().box()->text().count(QStringLiteral("“")), 1);
    opener.refusals().box()->accept();
}

void OpeningArgumentsTest::aStartWithTooManyArgumentsSendsWhatFitsAndSaysHowManyAreLeftOut()
{
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    QSignalSpy received(&instance, &SingleInstance::argumentsReceived);
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
    // The first case runs into the limit on the number of arguments, the second into the one on
    // the message size: 900 times 4000 characters at two bytes each are 7.2 million bytes.
    struct Case {
        qsizetype count, characters, sentAtMost;
    } cases[] = {
        {18000, 30, SingleInstance::kMostHandedArguments},
        {900, 4000, 900},  // 7 MB as UTF-16: fewer of them fit
    };
    for (const Case &c : cases) {
        QStringList arguments;
        // Each argument is its own number padded with slashes, so all differ and a lost or swapped
        // one shows in the comparison.
        for (qsizetype i = 0; i < c.count; ++i)
            arguments << QString::number(i).rightJustified(c.characters, QLatin1Char('/'));
        // Starts at -1, which no result can equal, so a count that was never written is noticed.
        qsizetype leftOut = -1;
        const QByteArray message = SingleInstance::message(arguments, &leftOut);
        // The four bytes are the length header, which the limit does not include.
        QVERIFY(message.size() <= 4 + SingleInstance::kMostMessageBytes);
        const pid_t sender = startChild([&] { return handedOver(path, message) ? 0 : 1; });
        QCOMPARE(exitStatusOf(sender), 0);
        QTRY_COMPARE(received.count(), 1);
        // Taking the entry out empties the spy, so the next case can wait for a count of one
        // again.
        const QStringList got = received.takeFirst().first().toStringList();
        QVERIFY(got.size() <= c.sentAtMost && got.size() > 0);
        // What arrives is an unbroken run from the start of the list; together with the number
        // left out it must add up to the full count.
        QCOMPARE(got, arguments.mid(0, got.size()));
        QCOMPARE(leftOut, c.count - got.size());
    }
    // The running instance tells the user how many did not come.
    QCOMPARE(RefusalBox::text({}, 0, 17000),
             QStringLiteral("另有 17000 项没有交给本程序：一次最多打开 1000 项。"));
}

void OpeningArgumentsTest::idleConnectionsAndPartialMessagesLeaveTheSocketWorking()
{
    SingleInstance instance;
    QCOMPARE(instance.claim({}), SingleInstance::Role::Running);
    QSignalSpy received(&instance, &SingleInstance::argumentsReceived);
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
    // Idle connections beyond the usual limit of 1024 descriptors, then connections that
    // each send all but the last byte of a message of the largest size, all held open.
    constexpr int kIdle = 1100, kPartial = 3000;
    rlimit files{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &files), 0);
    // Both numbers of connections, 4100 together, and 64 descriptors to spare are needed in the
    // test process too, as the instance holds the other end of each connection.
    if (files.rlim_max < kIdle + kPartial + 64)
        QSKIP("the hard limit of open files is too low for the connections");
    // Raised before the fork so that the child inherits the higher limit.
    files.rlim_cur = files.rlim_max;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &files), 0);
    // One byte short of header and body. The header is then written over the first four bytes and
    // announces the full size, so the message never becomes complete.
    QByteArray partial(4 + SingleInstance::kMostMessageBytes - 1, 'x');
    qToBigEndian(static_cast<quint32>(SingleInstance::kMostMessageBytes), partial.data());
    // The child reports through the first pipe that its connections are made, and waits at the
    // second until the test has measured.
    int done[2], release[2];
    QCOMPARE(::pipe(done), 0);
    QCOMPARE(::pipe(release), 0);

    // Taken after the large buffer was filled, so that the buffer does not count as growth.
    const long residentBefore = statusKiB("VmRSS");
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs sets the peak resident size back to the current one. Where that is
    // not possible the peak would include earlier tests, so its check is left out.
    const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    const pid_t attacker = startChild([&] {
        ::close(done[0]);
        ::close(release[1]);  // so that the test's end is an end of file here
        int opened = 0;
        for (int i = 0; i < kIdle; ++i)
            opened += connectedSocket(path) >= 0;
        for (int i = 0; i < kPartial; ++i) {
            const int fd = connectedSocket(path);
            if (fd < 0)
                continue;
            ++opened;
            // Closed by the instance: the rest of the bytes go nowhere.
            const timeval wait{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            // A blocking send may still take only part of the data, so it is repeated. It ends
            // when the instance closes the connection or takes nothing for a second; the
            // connection counts as opened either way.
            for (qsizetype sent = 0; sent < partial.size();) {
                const ssize_t n = ::send(fd, partial.constData() + sent,
                                         size_t(partial.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
        }
        const char byte = 1;
        (void)!::write(done[1], &byte, 1);
        // The descriptors are not closed in the loop but stay open up to this read, which returns
        // on the test's byte or when the pipe's other end is closed.
        char go = 0;
        (void)!::read(release[0], &go, 1);  // everything held open until then
        return opened == kIdle + kPartial ? 0 : 1;
    });
    ::close(done[1]);
    ::close(release[0]);
    // Waiting through a notifier keeps the event loop running; a plain read on the pipe would keep
    // the instance from serving the connections the child is making.
    QSocketNotifier doneNotifier(done[0], QSocketNotifier::Read);
    QSignalSpy attackDone(&doneNotifier, &QSocketNotifier::activated);
    QVERIFY(attackDone.wait(120000));

    // QVERIFY2 inside the lambda returns from the lambda only: a failure is recorded, but the test
    // function goes on and still releases the child.
    const auto withinBounds = [&](const char *when) {
        const long grown = statusKiB("VmRSS") - residentBefore;
        QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("%1: %2 KiB more").arg(when).arg(grown)));
    };
    withinBounds("under attack");
    // The peak catches memory that was taken for a while and given back before the measurement.
    if (peakReset) {
        const long peakGrown = statusKiB("VmHWM") - residentBefore;
        QVERIFY2(peakGrown < 64 * 1024, qPrintable(QString::number(peakGrown)));
    }
    const char go = 1;
    QCOMPARE(::write(release[1], &go, 1), 1);
    // Status 0 means that every one of the 4100 connections was accepted for connecting, the idle
    // ones included.
    QCOMPARE(exitStatusOf(attacker), 0);
    // The notifier must stop watching the descriptor before it is closed.
    doneNotifier.setEnabled(false);
    ::close(done[0]);
    ::close(release[1]);
    withinBounds("after the attack");

    // Still listening on the same socket: a start's hand-over is taken.
    const QByteArray message = SingleInstance::message({QStringLiteral("after")});
    const pid_t start = startChild([&] { return handedOver(path, message) ? 0 : 1; });
    QCOMPARE(exitStatusOf(start), 0);
    // The answer reaches the child independently of this signal, so the signal is waited for
    // separately; the count also shows that none of the partial messages was delivered.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toStringList(), QStringList{QStringLiteral("after")});
}

// Runs the slots in the order they are declared, with one application object for all of them,
// which the windows and message boxes need.
QTEST_MAIN(OpeningArgumentsTest)
#include "tst_opening_arguments.moc"
