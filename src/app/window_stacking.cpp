#include "app/window_stacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace btseeker::app {

void setStaysOnTop(QWidget *window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == window->windowFlags())
        return;
    // The widget's record of its flags, without the re-creation setWindowFlags does...
    window->overrideWindowFlags(flags);
    // ...and the native window's, which the platform changes in place.
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

namespace {

class ModalBoxAnchor : public QObject {
public:
    explicit ModalBoxAnchor(QWidget *anchor) : QObject(anchor), m_anchor(anchor)
    {
        qApp->installEventFilter(this);
    }

protected:
    // The show event comes before the native window is mapped, which is when the
    // window manager reads the transient parent.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow() || !widget->isModal() || widget == m_anchor)
            return false;
        // A box transient for a minimised window would be hidden with it.
        if (!m_anchor || !m_anchor->isVisible() || m_anchor->isMinimized())
            return false;
        QWindow *box = widget->windowHandle();
        QWindow *anchor = m_anchor->windowHandle();
        if (box && anchor && !box->transientParent())
            box->setTransientParent(anchor);
        return false;
    }

private:
    QPointer<QWidget> m_anchor;
};

}  // namespace

void keepModalBoxesAbove(QWidget *anchor) { new ModalBoxAnchor(anchor); }

}  // namespace btseeker::app
