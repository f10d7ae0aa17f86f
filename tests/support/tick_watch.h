#pragma once
// For Qt tests: how long the event loop went without answering. A 50 ms timer runs while
// the watch lives; the longest gap between two of its ticks (or since the last one) is
// the longest time the thread was held.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace btseeker::testing {

class TickWatch : public QObject {
public:
    TickWatch()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestGap() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

}  // namespace btseeker::testing
