#pragma once
// Stacking of the application's windows: top-level ones under a window manager, and the
// overlays that stand in for them where the platform places no windows.
//
// Turning always-on-top on or off through the widget's window flags makes Qt destroy
// and re-create the native window: it loses its place, and the windows that are
// transient for it point at a window that no longer exists. These helpers change the
// stacking of the native window that is there instead.

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;
struct xcb_connection_t;

namespace btseeker::app {

// One stacking order for the player's companions, bottom to top in the order they were
// added, applied the way the platform has them:
// - top-level windows (where the platform places windows): whenever one of them is
//   shown it comes up where the order puts it, not on top: the shown ones are raised
//   again in order once it is on screen, with every modal box above them all;
// - overlays (children of the main window, where it does not): each lies above those
//   added before, at once when it is added and whenever one of them is shown.
// restack() applies the order again (after the main window raised one of its own
// controls, or came up). Ends with its parent.
class StackingOrder : public QObject {
public:
    explicit StackingOrder(QObject *parent) : QObject(parent) {}

    // On top of the windows added before.
    void add(QWidget *window);
    // Raises the windows in order, then the shown modal boxes.
    void restack();

    // Shown, with its owner neither hidden nor minimised: a window of the order is then
    // what the user sees, as no window below it in the order can cover it.
    static bool shownToUser(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void raiseInOrder();

    std::vector<QPointer<QWidget>> m_bottomFirst;
    bool m_queued = false;
};

// The application's X11 connection, null when it does not run on X11.
xcb_connection_t *x11Connection();

// Turns the window's always-on-top on or off, keeping its native window (on X11 the
// window manager's "above" state). Before the window is created only its flags change.
void setStaysOnTop(QWidget *window, bool on);

// Keeps owner's companion windows (its top-level children) transient for owner's
// native window. Qt makes a new native window for owner when a child that draws
// through OpenGL (a browser, a video view) comes into a shown window; the companions
// would stay transient for the old one, which is gone, and lose their place above
// owner. Ends with owner.
void keepCompanionsTransient(QWidget *owner);

// From now on, every modal window the application shows without a transient parent
// (an unowned box) is made transient for anchor's window, so that the window manager
// puts it above anchor, also while anchor is always on top. Not while anchor is hidden
// or minimised. Ends with anchor.
void keepModalBoxesAbove(QWidget *anchor);

}  // namespace btseeker::app
