#include "app/slider_bar.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

SliderBar::SliderBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent),
      m_track(QStringLiteral(":/assets/slider_track.png")),
      m_trackFilled(QStringLiteral(":/assets/slider_track_filled.png")),
      m_thumb(QStringLiteral(":/assets/slider_thumb.png")),
      m_thumbHover(QStringLiteral(":/assets/slider_thumb_hover.png"))
{
    setFocusPolicy(Qt::TabFocus);
}

void SliderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int thumbWidth = m_thumb.isNull() ? 15 : m_thumb.width();
    const int span = std::max(1, width() - thumbWidth);
    const int thumbLeft =
        QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), span);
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
