#include "app/windowing/companion_placement.h"

#include "app/windowing/window_platform.h"

#include <QWidget>

namespace btseeker::app {

bool companionsAreOverlays() { return !platformPlacesWindows(); }

Qt::WindowFlags companionWindowFlags()
{
    if (companionsAreOverlays())
        return Qt::Widget;
    return Qt::Tool | Qt::FramelessWindowHint;
}

QRect companionGeometry(const QWidget *companion)
{
    if (companion->isWindow() || !companion->parentWidget())
        return companion->geometry();
    return {companion->parentWidget()->mapToGlobal(companion->pos()), companion->size()};
}

void setCompanionGeometry(QWidget *companion, const QRect &screenRect)
{
    if (companion->isWindow() || !companion->parentWidget()) {
        companion->setGeometry(screenRect);
        return;
    }
    companion->setGeometry(
        {companion->parentWidget()->mapFromGlobal(screenRect.topLeft()), screenRect.size()});
}

void moveCompanion(QWidget *companion, const QPoint &screenPos)
{
    setCompanionGeometry(companion, {screenPos, companion->size()});
}

}  // namespace btseeker::app
