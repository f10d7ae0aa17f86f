#pragma once
// One desktop program per user: the first one listens on a local socket in the user's
// runtime folder (owner-only); a later start hands its arguments to it and ends.
//
// Protocol: the starting process connects and sends one message, a 4-byte big-endian
// length and that many bytes of a QDataStream-serialised QStringList (the arguments,
// paths already absolute); the running one answers with the single byte '1' once it
// has taken them. Messages above kMostMessageBytes, peers of another user and
// connections that do not finish within kReadTimeoutMs are dropped.
//
// Everything runs on the UI thread; argumentsReceived is emitted from the event loop.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMostMessageBytes = 1024 * 1024;
    static constexpr int kReadTimeoutMs = 5000;

    enum class Role {
        Running,     // this process listens: it is the running instance
        HandedOver,  // another instance took the arguments; this process should end
        Alone,       // neither (no runtime folder, a hung instance): run unconnected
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

signals:
    void argumentsReceived(const QStringList &arguments);

private:
    void acceptConnections();
    void readMessage(QLocalSocket *socket);
    enum class HandOver { NoInstance, Taken, NoAnswer };
    HandOver handOver(const QString &path, const QStringList &arguments);

    QLocalServer *m_server = nullptr;
};
