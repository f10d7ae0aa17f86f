#pragma once
// Stacking of top-level windows under a window manager.
//
// Turning always-on-top on or off through the widget's window flags makes Qt destroy
// and re-create the native window: it loses its place, and the windows that are
// transient for it point at a window that no longer exists. These helpers change the
// stacking of the native window that is there instead.

class QWidget;
struct xcb_connection_t;

namespace btseeker::app {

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
