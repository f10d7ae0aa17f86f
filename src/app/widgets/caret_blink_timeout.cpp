#include "app/widgets/caret_blink_timeout.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

CaretBlinkTimeout::CaretBlinkTimeout(int blinkingMs)
    : QObject(qApp), m_timeout(new QTimer(this)), m_flashTime(QApplication::cursorFlashTime())
{
    m_timeout->setObjectName(QStringLiteral("caretBlinkTimeout"));
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(blinkingMs);
    connect(m_timeout, &QTimer::timeout, this, &CaretBlinkTimeout::stopBlinking);
    qApp->installEventFilter(this);
    blink();
}

bool CaretBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        if (watched->isWidgetType())
            blink();
        break;
    default:
        break;
    }
    return false;
}

void CaretBlinkTimeout::blink()
{
    // Restarted at most once per event turn, however many widgets see the event.
    if (m_timeout->isActive() && m_timeout->remainingTime() > m_timeout->interval() - 50)
        return;
    if (QApplication::cursorFlashTime() != m_flashTime)
        QApplication::setCursorFlashTime(m_flashTime);
    m_timeout->start();
}

void CaretBlinkTimeout::stopBlinking() { QApplication::setCursorFlashTime(0); }
