#pragma once
// The application's pictures (":/assets/NAME.EXT"). On a screen of device-pixel ratio
// above 1 the twice-as-large drawing NAME@2x.EXT is taken when there is one, so the
// picture stays sharp; sizes read from the pixmap are then device-independent through
// pictureSize.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace btseeker::app {

QString assetPath(const char *name);

QPixmap loadPicture(const QString &path);

// The size a picture takes on screen, in device-independent pixels.
inline QSize pictureSize(const QPixmap &picture)
{
    return picture.deviceIndependentSize().toSize();
}

}  // namespace btseeker::app
