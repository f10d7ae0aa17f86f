#pragma once
// Button drawn from two pictures: normal and mouse-over.

#include <QAbstractButton>
#include <QPixmap>

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    ImageButton(const QString &normalPicture, const QString &hoverPicture,
                QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // A diagonal stroke over the picture (the speaker button while the sound is off).
    void setStruckThrough(bool struck);
    bool struckThrough() const { return m_struck; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_hover;
    bool m_hovered = false;
    bool m_struck = false;
};
