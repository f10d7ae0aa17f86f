#include "app/widgets/slider_bar.h"

#include "app/widgets/artwork.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

QPixmap picture(const char *name)
{
    return btseeker::app::loadPicture(btseeker::app::assetPath(name));
}

}  // namespace

SliderBar::SliderBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent),
      m_track(picture("slider_track.png")),
      m_trackFilled(picture("slider_track_filled.png")),
      m_thumb(picture("slider_thumb.png")),
      m_thumbHover(picture("slider_thumb_hover.png"))
{
    setFocusPolicy(Qt::TabFocus);
}

int SliderBar::thumbWidth() const
{
    return m_thumb.isNull() ? 15 : btseeker::app::pictureSize(m_thumb).width();
}

int SliderBar::thumbSpan() const { return std::max(1, width() - thumbWidth()); }

int SliderBar::valueAt(qreal x) const
{
    const int left = int(std::lround(x - thumbWidth() / 2.0));
    return QStyle::sliderValueFromPosition(minimum(), maximum(), std::max(0, left), thumbSpan());
}

void SliderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int thumbWidth = this->thumbWidth();
    const int thumbLeft =
        QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), thumbSpan());
    painter.drawPixmap(QRect(0, 0, width(), height()), m_track);
    painter.drawPixmap(QRect(0, 0, thumbLeft + thumbWidth / 2, height()), m_trackFilled,
                       QRect(0, 0, m_trackFilled.width(), m_trackFilled.height()));
    const QPixmap &thumb = m_hovered && !m_thumbHover.isNull() ? m_thumbHover : m_thumb;
    painter.drawPixmap(QRect(thumbLeft, 0, thumbWidth, height()), thumb);
}

void SliderBar::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QSlider::enterEvent(event);
}

void SliderBar::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QSlider::leaveEvent(event);
}

void SliderBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || isSliderDown()) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().x()));
}

void SliderBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown() || !(event->buttons() & Qt::LeftButton)) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    setSliderPosition(valueAt(event->position().x()));
}

void SliderBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isSliderDown()) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    setSliderPosition(valueAt(event->position().x()));
    setSliderDown(false);
}
