#pragma once
// Horizontal slider drawn from a track picture (stretched) and a thumb picture
// with a mouse-over variant.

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

private:
    QPixmap m_track;
    QPixmap m_trackFilled;
    QPixmap m_thumb;
    QPixmap m_thumbHover;
    bool m_hovered = false;
};
