#include "app/windowing/window_stacking.h"

#include "app/windowing/window_platform.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace btseeker::app {

xcb_connection_t *x11Connection()
{
    // Other platforms may answer the X11 interface too, without a connection.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void setStaysOnTop(QWidget *window, bool on)
{
    if (!platformPlacesWindows())
        return;  // the compositor decides the stacking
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

// Qt writes WM_TRANSIENT_FOR when a window is shown; a companion already on screen is
// told of its new owner here.
void setTransientForOnScreen(QWidget *companion, QWidget *owner)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !companion->isVisible())
        return;
    const auto ownerId = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(companion->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &ownerId);
    xcb_flush(connection);
    // The new native window came up above it.
    companion->raise();
}

class CompanionKeeper : public QObject {
public:
    explicit CompanionKeeper(QWidget *owner) : QObject(owner), m_owner(owner)
    {
        owner->installEventFilter(this);
    }

protected:
    // The companions are told once the new window is on screen: a window manager
    // cannot stack them above a window it does not manage yet.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_owner && event->type() == QEvent::WinIdChange) {
            if (QWindow *handle = m_owner->windowHandle()) {
                handle->installEventFilter(this);
                m_pending = true;
            }
        } else if (m_pending && event->type() == QEvent::Expose
                   && watched == m_owner->windowHandle() && m_owner->windowHandle()->isExposed()) {
            m_pending = false;
            reattach();
        }
        return false;
    }

private:
    void reattach()
    {
        for (QWidget *child : m_owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() || !child->windowHandle())
                continue;
            child->windowHandle()->setTransientParent(m_owner->windowHandle());
            setTransientForOnScreen(child, m_owner);
        }
    }

    QWidget *m_owner;
    bool m_pending = false;
};

}  // namespace

void StackingOrder::add(QWidget *window)
{
    m_bottomFirst.emplace_back(window);
    window->installEventFilter(this);
    if (!window->isWindow())
        window->raise();
}

// A hidden overlay is raised too, so that it is in its place when shown; a top-level
// window is put in its place once it is shown (see eventFilter).
void StackingOrder::raiseInOrder()
{
    for (const QPointer<QWidget> &window : m_bottomFirst)
        if (window && (!window->isWindow() || window->isVisible()))
            window->raise();
}

void StackingOrder::restack()
{
    m_queued = false;
    raiseInOrder();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isModal() && top->isVisible())
            top->raise();
}

bool StackingOrder::shownToUser(const QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    const QWidget *owner = window->parentWidget();
    return !owner || (owner->isVisible() && !owner->window()->isMinimized());
}

// An overlay is drawn by the application, which puts it in its place at once. A top-level
// window's show event comes before it is mapped, and a window manager puts a window it
// maps on top, as it raises a window the user clicks: the order is made again after that,
// from the event loop.
bool StackingOrder::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!static_cast<QWidget *>(watched)->isWindow()) {  // only added widgets are watched
        if (type == QEvent::Show)
            raiseInOrder();
    } else if ((type == QEvent::Show || type == QEvent::WindowActivate) && !m_queued) {
        m_queued = true;
        QMetaObject::invokeMethod(this, &StackingOrder::restack, Qt::QueuedConnection);
    }
    return false;
}

void keepModalBoxesAbove(QWidget *anchor) { new ModalBoxAnchor(anchor); }

void keepCompanionsTransient(QWidget *owner) { new CompanionKeeper(owner); }

}  // namespace btseeker::app
