// At a device-pixel ratio of 2 every picture of the application is drawn from its
// twice-as-large variant, so nothing on the roster is an enlarged 1x picture.

#include "app/widgets/artwork.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QPixmap>
#include <QTest>

inline void initArtwork() { Q_INIT_RESOURCE(artwork); }

class SharpPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initArtwork(); }
    void everyPictureHasATwiceAsLargeVariant();
    void picturesLoadSharpAtRatioTwo();
};

namespace {

QStringList onesAtScaleOne()
{
    QStringList names;
    QDirIterator it(QStringLiteral(":/assets"));
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QStringLiteral("@2x")))
            names << path;
    }
    return names;
}

}  // namespace

void SharpPicturesTest::everyPictureHasATwiceAsLargeVariant()
{
    const QStringList pictures = onesAtScaleOne();
    QVERIFY(pictures.size() > 40);
    for (const QString &path : pictures) {
        const QFileInfo file(path);
        const QString sharp = file.path() + QLatin1Char('/') + file.completeBaseName()
                              + QStringLiteral("@2x.") + file.suffix();
        const QPixmap one(path);
        const QPixmap two(sharp);
        QVERIFY2(!two.isNull(), qPrintable(sharp));
        QCOMPARE(two.size(), one.size() * 2);
    }
}

void SharpPicturesTest::picturesLoadSharpAtRatioTwo()
{
    QCOMPARE(qGuiApp->devicePixelRatio(), 2.0);
    for (const QString &path : onesAtScaleOne()) {
        const QPixmap picture = btseeker::app::loadPicture(path);
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(btseeker::app::pictureSize(picture), QPixmap(path).size());
    }
}

QTEST_MAIN(SharpPicturesTest)
#include "tst_sharp_pictures.moc"
