#include "app/windowing/window_fade.h"

#include "app/windowing/window_platform.h"
#include "app/windowing/window_stacking.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace btseeker::app {

namespace {

// A child widget is translucent by painting: through an opacity effect, none when
// opaque.
void setOverlayOpacity(QWidget *overlay, qreal opacity)
{
    if (opacity >= 1.0) {
        overlay->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(overlay->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(overlay);
        overlay->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

}  // namespace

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
    const qreal opacity = opacityLevel(mode, level) / 255.0;
    if (!window->isWindow()) {
        setOverlayOpacity(window, opacity);
        return;
    }
    if (!platformSetsOpacity())
        return;
    window->setWindowOpacity(opacity);
    // Qt's X11 connection sends its requests when the loop next waits, which a busy
    // loop puts off for many ticks: every level goes out on its own.
    if (xcb_connection_t *connection = x11Connection())
        xcb_flush(connection);
}

namespace {

// A window's first paint (its layout, fonts and pictures) can hold the loop for a
// tenth of a second and more: the steps start after it, while the window is still
// at level 0, so that it does not stall the fade on its first levels. A window that
// is not painted soon (not exposed) fades all the same.
constexpr int kFirstPaintWaitMs = 250;

class FirstPaintStart : public QObject {
public:
    FirstPaintStart(QWidget *window, QTimer *timer) : QObject(timer), m_timer(timer)
    {
        window->installEventFilter(this);
        QTimer::singleShot(kFirstPaintWaitMs, this, &FirstPaintStart::start);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The rest of the window paints in the same pass: start on the next turn.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &FirstPaintStart::start);
        return false;
    }

private:
    void start()
    {
        if (m_started)
            return;
        m_started = true;
        m_timer->start();
        deleteLater();
    }

    QTimer *m_timer;
    bool m_started = false;
};

void startAfterFirstPaint(QWidget *window, QTimer *timer) { new FirstPaintStart(window, timer); }

}  // namespace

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

namespace {

const QString &fadeInTimerName()
{
    static const QString name = QStringLiteral("fadeInTimer");
    return name;
}

}  // namespace

bool fadeInRunning(const QWidget *window)
{
    const auto *timer =
        window->findChild<QTimer *>(fadeInTimerName(), Qt::FindDirectChildrenOnly);
    return timer && timer->property("fadeDone").isNull();
}

void fadeInWindow(QWidget *window, QWidget *owner, int stepDelay)
{
    window->setVisible(false);
    if (owner && window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags());

    if (!platformSetsOpacity()) {
        window->setVisible(true);  // no fade where the platform has no opacity
        return;
    }
    auto levels = std::make_shared<std::vector<int>>(fadeInLevels(stepDelay));
    setWindowOpacity(window, 2, 0);
    window->setVisible(true);

    // The timer is a child of the window: deleting the window ends it. A new fade
    // replaces one still running.
    for (QTimer *old :
         window->findChildren<QTimer *>(fadeInTimerName(), Qt::FindDirectChildrenOnly))
        delete old;
    auto *timer = new QTimer(window);
    timer->setObjectName(fadeInTimerName());
    timer->setInterval(std::clamp(stepDelay, 0, 64));
    auto next = std::make_shared<std::size_t>(0);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, levels, next] {
        setWindowOpacity(window, 2, (*levels)[*next]);
        if (++*next == levels->size()) {
            timer->stop();
            timer->setProperty("fadeDone", true);
            timer->deleteLater();
        }
    });
    startAfterFirstPaint(window, timer);
}

}  // namespace btseeker::app
