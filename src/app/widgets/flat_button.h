#pragma once
// Owner-drawn flat button: caption, hint text and a pair of colours that code
// changes. The first colour paints the caption, the second the face.

#include <QColor>
#include <QPushButton>

class FlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString &caption, QWidget *parent = nullptr);

    void setColours(const QColor &textColour, const QColor &faceColour);
    QColor textColour() const { return m_textColour; }
    QColor faceColour() const { return m_faceColour; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor m_textColour{0xC0, 0xC0, 0xC0};
    QColor m_faceColour{0x38, 0x38, 0x38};
    bool m_hovered = false;
};
