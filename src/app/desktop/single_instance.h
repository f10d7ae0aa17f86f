#pragma once
// One desktop program per user: the first one listens on a local socket in the user's
// runtime folder (owner-only); a later start hands its arguments to it and ends.
//
// Protocol: the starting process connects and sends one message, a 4-byte big-endian
// length and that many bytes: a QDataStream-serialised QStringList (the arguments,
// paths already absolute), then optionally a quint32 counting the arguments it left out
// to stay within the limits; the running one answers with the single byte '1' once it
// has taken them. Messages above kMostMessageBytes, lists claiming more strings than
// their bytes can hold, peers of another user and connections that do not finish
// within kReadTimeoutMs are dropped.
//
// A local program cannot wear the socket down: at most kMostConnections are read at
// once (further ones are closed at once), all of them together buffer at most
// kMostBufferedBytes, and the listening socket is made anew if it ever fails.
//
// Everything runs on the UI thread; argumentsReceived is emitted from the event loop.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalSocket;
class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMostMessageBytes = 1024 * 1024;
    static constexpr int kReadTimeoutMs = 5000;
    static constexpr int kMostConnections = 8;
    static constexpr qint64 kMostBufferedBytes = 4 * 1024 * 1024;
    // A start hands over at most this many arguments (and fewer when they are long).
    static constexpr qsizetype kMostHandedArguments = 1000;

    enum class Role {
        Running,     // this process listens: it is the running instance
        HandedOver,  // another instance took the arguments; this process should end
        Unanswered,  // an instance is there but did not take them; this process should end
        Alone,       // neither (no runtime folder, the lock held too long): run unconnected
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // "<runtime folder>/btseeker.socket"; the runtime folder is $XDG_RUNTIME_DIR, or the
    // owner-only folder Qt makes when it is not set. Empty when there is none.
    static QString socketPath();

    // Hands the arguments to a running instance, or becomes the running instance when
    // none answers (a socket left by a crashed one is removed first). Checked and
    // claimed under a lock file, so two starts at once cannot both become it.
    Role claim(const QStringList &arguments);

    // The arguments of a hand-over that were left out (0 when all fitted).
    qsizetype leftOut() const { return m_leftOut; }

    // The message a start sends: as many of the arguments as fit, and how many did not.
    static QByteArray message(const QStringList &arguments, qsizetype *leftOut = nullptr);

signals:
    void argumentsReceived(const QStringList &arguments, qsizetype leftOut);
    // A message was dropped for what it is (too long, not a list of arguments), not for
    // its time-out or its sender.
    void messageRefused();

private:
    bool listen();
    void acceptConnections();
    void readMessage(QLocalSocket *socket);
    qint64 bufferedBytes() const;
    enum class HandOver { NoInstance, Taken, NoAnswer };
    HandOver handOver(const QStringList &arguments);

    QString m_path;
    int m_listener = -1;
    unsigned long m_listenerInode = 0;
    int m_spare = -1;  // given up for a moment to shed a connection when descriptors run out
    QSocketNotifier *m_notifier = nullptr;
    QList<QLocalSocket *> m_sockets;
    qsizetype m_leftOut = 0;
};
