#pragma once
// The text caret blinks for a while after the user types, clicks or moves the focus,
// then stays lit: a caret blinking in an idle window would wake the process twice a
// second for as long as it runs (desktops stop it the same way).

#include <QObject>

class QTimer;

class CaretBlinkTimeout : public QObject {
    Q_OBJECT
public:
    static constexpr int kBlinkingMs = 10000;

    // Watches the whole application; a child of it.
    explicit CaretBlinkTimeout(int blinkingMs = kBlinkingMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void blink();
    void stopBlinking();

    QTimer *m_timeout;
    int m_flashTime;  // the platform's, restored while the caret blinks
};
