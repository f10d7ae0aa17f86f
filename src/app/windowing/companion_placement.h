#pragma once
// Where the player's companion windows live. Where the platform places windows (X11)
// they are top-level windows over the main window; where it does not (Wayland) they
// are overlays: children of the main window drawn above the video, translucent by
// painting. Their rectangles are screen rectangles either way, so that the layout
// rules do not depend on which it is. Their stacking is window_stacking.h's StackingOrder.

#include <QRect>
#include <Qt>

class QWidget;

namespace btseeker::app {

// Whether the companions are overlays inside the main window.
bool companionsAreOverlays();

// The flags a companion is created with (its owner is the main window).
Qt::WindowFlags companionWindowFlags();

// A companion's rectangle on the screen, and placing it at one.
QRect companionGeometry(const QWidget *companion);
void setCompanionGeometry(QWidget *companion, const QRect &screenRect);
void moveCompanion(QWidget *companion, const QPoint &screenPos);

}  // namespace btseeker::app
