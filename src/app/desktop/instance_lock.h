#pragma once
// The lock under which a start checks for a running instance and becomes it: an
// exclusive flock on a file in the runtime folder. The kernel releases it when its
// holder ends, so a lock left behind (by a crash, or naming another host) never holds
// a start up.

#include <QString>

class InstanceLock {
public:
    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // False when the file cannot be opened or another start holds the lock longer.
    bool acquire(int timeoutMs);

private:
    QString m_path;
    int m_fd = -1;
};
