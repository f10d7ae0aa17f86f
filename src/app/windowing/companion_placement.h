#pragma once
// Where the player's companion windows live. Where the platform places windows (X11)
// they are top-level windows over the main window; where it does not (Wayland) they
// are overlays: children of the main window drawn above the video, translucent by
// painting. Their rectangles are screen rectangles either way, so that the layout
// rules do not depend on which it is.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <Qt>

#include <vector>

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

// The stacking of overlays: each added one lies above those added before, whenever one
// of them is shown and whenever restack() is called (after the main window raised one
// of its own controls). Top-level companions are left to the window manager.
class CompanionStack : public QObject {
public:
    explicit CompanionStack(QObject *owner) : QObject(owner) {}

    void add(QWidget *companion);
    void restack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QPointer<QWidget>> m_bottomFirst;
};

}  // namespace btseeker::app
