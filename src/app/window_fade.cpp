#include "app/window_fade.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace btseeker::app {

int opacityLevel(int mode, int level)
{
    if (mode == 1)
        return 192;
    if (mode == 2)
        return std::clamp(level, 0, 255);
    return 255;
}

void setWindowOpacity(QWidget *window, int mode, int level)
{
    window->setWindowOpacity(opacityLevel(mode, level) / 255.0);
    // Qt's X11 connection sends its requests when the loop next waits, which a busy
    // loop puts off for many ticks: every level goes out on its own.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t *connection = x11->connection())
            xcb_flush(connection);
}

std::vector<int> fadeInLevels(int stepDelay)
{
    stepDelay = std::clamp(stepDelay, 0, 64);
    const int steps = stepDelay == 0 ? 1 : stepDelay;
    std::vector<int> levels;
    levels.reserve(4 * steps + 1);
    for (int i = 1; i <= 4 * steps; ++i)
        levels.push_back(static_cast<int>((64.0 / steps) * i - 1));
    levels.push_back(255);
    return levels;
}

void fadeInWindow(QWidget *window, QWidget *owner, int stepDelay)
{
    window->setVisible(false);
    if (owner && window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags());

    auto levels = std::make_shared<std::vector<int>>(fadeInLevels(stepDelay));
    setWindowOpacity(window, 2, 0);
    window->setVisible(true);

    // The timer is a child of the window: deleting the window ends it. A new fade
    // replaces one still running.
    const QString timerName = QStringLiteral("fadeInTimer");
    for (QTimer *old : window->findChildren<QTimer *>(timerName, Qt::FindDirectChildrenOnly))
        delete old;
    auto *timer = new QTimer(window);
    timer->setObjectName(timerName);
    timer->setInterval(std::clamp(stepDelay, 0, 64));
    auto next = std::make_shared<std::size_t>(0);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, levels, next] {
        setWindowOpacity(window, 2, (*levels)[*next]);
        if (++*next == levels->size()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

}  // namespace btseeker::app
