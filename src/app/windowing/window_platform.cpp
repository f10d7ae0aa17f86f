#include "app/windowing/window_platform.h"

#include <QGuiApplication>

namespace btseeker::app {

namespace {

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

bool platformPlacesWindows() { return !onWayland(); }

bool platformSetsOpacity() { return !onWayland(); }

}  // namespace btseeker::app
