#include "app/widgets/flat_button.h"

#include <QPainter>

FlatButton::FlatButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void FlatButton::setColours(const QColor &textColour, const QColor &faceColour)
{
    m_textColour = textColour;
    m_faceColour = faceColour;
    update();
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor face = m_faceColour;
    if (isDown())
        face = face.darker(125);
    else if (m_hovered)
        face = face.lighter(125);
    painter.fillRect(rect(), face);
    painter.setPen(m_textColour);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void FlatButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}
