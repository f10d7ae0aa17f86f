#include "app/widgets/image_button.h"

#include "app/widgets/artwork.h"

#include <QPainter>
#include <QPen>

ImageButton::ImageButton(const QString &normalPicture, const QString &hoverPicture, QWidget *parent)
    : QAbstractButton(parent), m_normal(btseeker::app::loadPicture(normalPicture)),
      m_hover(btseeker::app::loadPicture(hoverPicture))
{
    setFocusPolicy(Qt::NoFocus);
}

QSize ImageButton::sizeHint() const { return btseeker::app::pictureSize(m_normal); }

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = (m_hovered || isDown()) && !m_hover.isNull() ? m_hover : m_normal;
    painter.drawPixmap(rect(), picture);
    if (m_struck) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xe0, 0x40, 0x40), 2));
        painter.drawLine(QRectF(rect()).adjusted(3, 3, -3, -3).topRight(),
                         QRectF(rect()).adjusted(3, 3, -3, -3).bottomLeft());
    }
}

void ImageButton::setStruckThrough(bool struck)
{
    if (struck == m_struck)
        return;
    m_struck = struck;
    update();
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
