// The control bar's seek and volume bars on a real display: a click puts the thumb
// where it was clicked, a drag follows the pointer, and both read as one press and one
// release, which is when the player seeks.

#include "app/frame/companion_windows.h"
#include "app/widgets/slider_bar.h"

#include <QApplication>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

class SliderClickTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aClickJumpsToTheClickedPlace_data();
    void aClickJumpsToTheClickedPlace();
    void aDragFollowsThePointerAndEndsWithOneRelease();

private:
    SliderBar *slider(const QString &name) { return m_bar->findChild<SliderBar *>(name); }

    std::unique_ptr<PlayerControlWindow> m_bar;
};

void SliderClickTest::initTestCase()
{
    m_bar = std::make_unique<PlayerControlWindow>(nullptr);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
}

void SliderClickTest::aClickJumpsToTheClickedPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("target");  // clicked where the thumb's centre shows this value
    // 0:37 of a 120 s file, a click in the middle: 1:00, not one page step on.
    QTest::newRow("seek, middle") << "进度滑块条" << 120 << 37 << 60;
    QTest::newRow("seek, back") << "进度滑块条" << 120 << 100 << 30;
    QTest::newRow("seek, left end") << "进度滑块条" << 120 << 37 << 0;
    QTest::newRow("seek, right end") << "进度滑块条" << 120 << 37 << 120;
    QTest::newRow("volume, down") << "音量滑块条" << 100 << 100 << 25;
    QTest::newRow("volume, up") << "音量滑块条" << 100 << 10 << 80;
}

void SliderClickTest::aClickJumpsToTheClickedPlace()
{
    QFETCH(QString, name);
    QFETCH(int, maximum);
    QFETCH(int, before);
    QFETCH(int, target);
    SliderBar *bar = slider(name);
    QVERIFY(bar);
    bar->setRange(0, maximum);
    bar->setValue(before);
    QSignalSpy pressed(bar, &QAbstractSlider::sliderPressed);
    QSignalSpy released(bar, &QAbstractSlider::sliderReleased);
    int valueAtRelease = -1;
    const QObject thisRow;  // the connection ends with the row
    connect(bar, &QAbstractSlider::sliderReleased, &thisRow,
            [&] { valueAtRelease = bar->value(); });

    // The thumb's centre travels from half its width to the width less that.
    const int thumb = QPixmap(QStringLiteral(":/assets/slider_thumb.png")).width();
    const double travel = bar->width() - thumb;
    const QPoint point(int(std::lround(thumb / 2.0 + travel * target / maximum)),
                       bar->height() / 2);
    if (target == maximum / 2)
        QVERIFY(std::abs(point.x() - bar->width() / 2) <= 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, point);
    // Within the value of a pixel either side of the click.
    const int slack = int(std::ceil(maximum / travel));
    QVERIFY2(std::abs(bar->value() - target) <= slack,
             qPrintable(QStringLiteral("%1 instead of %2").arg(bar->value()).arg(target)));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(valueAtRelease, bar->value());
    QVERIFY(!bar->isSliderDown());
}

void SliderClickTest::aDragFollowsThePointerAndEndsWithOneRelease()
{
    SliderBar *bar = slider(QStringLiteral("进度滑块条"));
    bar->setRange(0, 120);
    bar->setValue(0);
    QSignalSpy released(bar, &QAbstractSlider::sliderReleased);
    QSignalSpy moved(bar, &QAbstractSlider::sliderMoved);
    const int y = bar->height() / 2;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 10, y));
    QVERIFY(bar->isSliderDown());
    for (int step = 2; step <= 8; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(bar->width() * step / 10.0, y),
                         bar->mapToGlobal(QPointF(bar->width() * step / 10.0, y)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        QVERIFY(std::abs(bar->sliderPosition() - 12 * step) <= 1);
    }
    QCOMPARE(released.count(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() * 8 / 10, y));
    QCOMPARE(released.count(), 1);
    QVERIFY(std::abs(bar->value() - 96) <= 1);
    QVERIFY(moved.count() >= 7);
}

QTEST_MAIN(SliderClickTest)
#include "tst_slider_click.moc"
