#include "app/desktop/single_instance.h"

#include "app/desktop/instance_lock.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 10000;
constexpr int kListenBacklog = 64;

QByteArray serialised(const QStringList &arguments, quint32 leftOut)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << arguments << leftOut;
    return body;
}

// The list a message holds, read without trusting its counts: a count or a length
// beyond what the bytes can hold ends the reading before anything is reserved.
bool deserialised(const QByteArray &body, QStringList &arguments, quint32 &leftOut)
{
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in >> count;
    // Each string takes at least its 4-byte length.
    if (in.status() != QDataStream::Ok || count > quint32(body.size() - 4) / 4)
        return false;
    arguments.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const qint64 at = in.device()->pos();
        quint32 bytes = 0;
        in >> bytes;
        if (in.status() != QDataStream::Ok)
            return false;
        if (bytes != 0xFFFFFFFF && bytes > quint64(body.size() - at - 4))
            return false;
        in.device()->seek(at);
        QString argument;
        in >> argument;
        if (in.status() != QDataStream::Ok)
            return false;
        arguments.append(argument);
    }
    leftOut = 0;
    if (!in.atEnd())
        in >> leftOut;  // a start of an earlier version sends none
    return in.status() == QDataStream::Ok;
}

QByteArray framed(const QByteArray &body)
{
    QByteArray framed(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), framed.data());
    return framed + body;
}

// The peer of an accepted connection runs as this user (the socket's mode already
// says so; this does not depend on the folder's).
bool peerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == geteuid();
}

unsigned long inodeOf(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_listener < 0)
        return;
    // The socket file goes with this instance, unless another one has replaced it.
    const QByteArray path = QFile::encodeName(m_path);
    if (inodeOf(path) == m_listenerInode)
        ::unlink(path.constData());
    ::close(m_listener);
    if (m_spare >= 0)
        ::close(m_spare);
}

QString SingleInstance::socketPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("btseeker.socket"));
}

QByteArray SingleInstance::message(const QStringList &arguments, qsizetype *leftOut)
{
    // The first arguments that fit both limits; the rest are counted.
    QStringList sent = arguments.mid(0, kMostHandedArguments);
    QByteArray body = serialised(sent, quint32(arguments.size() - sent.size()));
    while (body.size() > kMostMessageBytes && !sent.isEmpty()) {
        // Long arguments: drop a share at a time rather than one by one.
        sent.resize(sent.size() * 3 / 4);
        body = serialised(sent, quint32(arguments.size() - sent.size()));
    }
    if (leftOut)
        *leftOut = arguments.size() - sent.size();
    return framed(body);
}

SingleInstance::Role SingleInstance::claim(const QStringList &arguments)
{
    m_path = socketPath();
    if (m_path.isEmpty())
        return Role::Alone;
    InstanceLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.acquire(kLockTimeoutMs))
        return Role::Alone;
    switch (handOver(arguments)) {
    case HandOver::Taken:
        return Role::HandedOver;
    case HandOver::NoAnswer:
        return Role::Unanswered;  // a hung instance keeps its socket
    case HandOver::NoInstance:
        break;
    }
    return listen() ? Role::Running : Role::Alone;
}

// Nobody answered: whatever socket file is there belongs to no running instance.
bool SingleInstance::listen()
{
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        return false;
    }
    if (m_listener >= 0)
        ::close(m_listener);
    delete m_notifier;
    m_listener = fd;
    m_listenerInode = inodeOf(path);
    if (m_spare < 0)
        m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return HandOver::NoInstance;
    socket.write(message(arguments, &m_leftOut));
    if (socket.waitForBytesWritten(kReadTimeoutMs) && socket.waitForReadyRead(kReadTimeoutMs)
        && socket.read(1) == "1")
        return HandOver::Taken;
    return HandOver::NoAnswer;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if ((errno == EMFILE || errno == ENFILE) && m_spare >= 0) {
                // No descriptor left: take the connection with the spare one and close
                // it, or the listening socket would stay readable and be asked forever.
                ::close(m_spare);
                const int shed = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (shed >= 0)
                    ::close(shed);
                m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                if (shed >= 0)
                    continue;
                return;
            }
            // The listening socket itself failed: make a new one.
            listen();
            return;
        }
        if (m_sockets.size() >= kMostConnections || !peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        socket->setReadBufferSize(4 + kMostMessageBytes);
        m_sockets.append(socket);
        connect(socket, &QObject::destroyed, this,
                [this, socket] { m_sockets.removeOne(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

qint64 SingleInstance::bufferedBytes() const
{
    qint64 bytes = 0;
    for (const QLocalSocket *socket : m_sockets)
        bytes += socket->bytesAvailable();
    return bytes;
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (bufferedBytes() > kMostBufferedBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 4)
        return;
    quint32 length = 0;
    socket->peek(reinterpret_cast<char *>(&length), 4);
    length = qFromBigEndian(length);
    if (length > kMostMessageBytes) {
        socket->abort();
        emit messageRefused();
        return;
    }
    if (socket->bytesAvailable() < 4 + static_cast<qint64>(length))
        return;
    socket->read(4);
    const QByteArray body = socket->read(length);
    QStringList arguments;
    quint32 leftOut = 0;
    if (!deserialised(body, arguments, leftOut)) {
        socket->abort();
        emit messageRefused();
        return;
    }
    socket->write("1");
    socket->flush();
    socket->disconnectFromServer();
    // From the event loop: the receiver may show a box.
    QMetaObject::invokeMethod(
        this,
        [this, arguments, leftOut] { emit argumentsReceived(arguments, qsizetype(leftOut)); },
        Qt::QueuedConnection);
}
