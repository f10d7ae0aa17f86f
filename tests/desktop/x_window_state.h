#pragma once
// What the window manager says about the application's windows, read from the X server
// over the application's own connection (tests run with QT_QPA_PLATFORM=xcb under
// scripts/with-desktop).

#include <QList>
#include <QString>

class QWidget;

namespace desktop_test {

// The managed windows, bottom to top (the root window's _NET_CLIENT_LIST_STACKING).
QList<quint32> stackingOrder();
// True when both windows are managed and `upper` is stacked above `lower`.
bool stackedAbove(const QWidget *upper, const QWidget *lower);
// The atoms of the window's _NET_WM_STATE, by name.
QStringList netWmState(const QWidget *window);
// WM_TRANSIENT_FOR of the window; 0 when it has none.
quint32 transientFor(const QWidget *window);
// The window manager's active window (_NET_ACTIVE_WINDOW).
quint32 activeWindow();
// The native window id as the X server knows it.
quint32 xid(const QWidget *window);

}  // namespace desktop_test
