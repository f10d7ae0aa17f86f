#pragma once
// Horizontal slider drawn from a track picture (stretched) and a thumb picture
// with a mouse-over variant.
//
// The left button puts the thumb where it is pressed, centred under the pointer, and
// drags it from there; the slider is down from the press to the release, so a click
// reads as press, one move, release. Keys and the wheel keep QSlider's steps.

#include <QPixmap>
#include <QSlider>

class SliderBar : public QSlider {
    Q_OBJECT
public:
    explicit SliderBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int thumbWidth() const;
    // Pixels the thumb's left edge can travel.
    int thumbSpan() const;
    // The value whose thumb is centred at x.
    int valueAt(qreal x) const;

    QPixmap m_track;
    QPixmap m_trackFilled;
    QPixmap m_thumb;
    QPixmap m_thumbHover;
    bool m_hovered = false;
};
