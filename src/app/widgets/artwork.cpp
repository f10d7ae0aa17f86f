#include "app/widgets/artwork.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace btseeker::app {

QString assetPath(const char *name) { return QStringLiteral(":/assets/") + QLatin1String(name); }

QPixmap loadPicture(const QString &path)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (ratio > 1.0) {
        const QFileInfo file(path);
        const QString sharp = file.path() + QLatin1Char('/') + file.completeBaseName()
                              + QStringLiteral("@2x.") + file.suffix();
        QPixmap picture(sharp);
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return QPixmap(path);
}

}  // namespace btseeker::app
