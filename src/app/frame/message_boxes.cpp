#include "app/frame/message_boxes.h"

#include "app/windowing/window_fade.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How often a box that waits for its turn looks again.
constexpr int kTurnPollMs = 15;

MessageBoxes::Hook &currentHook()
{
    static MessageBoxes::Hook hook;
    return hook;
}

// The boxes being asked; one closed by the user counts as gone at once, before its
// nested loop has returned (a box asked for meanwhile may be the loop that still runs).
std::vector<QPointer<QMessageBox>> &boxesAsked()
{
    static std::vector<QPointer<QMessageBox>> boxes;
    return boxes;
}

bool anyBoxShown()
{
    return std::any_of(boxesAsked().begin(), boxesAsked().end(),
                       [](const QPointer<QMessageBox> &box) { return box && box->isVisible(); });
}

// No other box is shown, and the owner's window stands where it will stay: on screen
// and done fading in. A hidden or minimised owner has no place to wait for.
bool turnCame(const QPointer<QWidget> &owner)
{
    if (anyBoxShown())
        return false;
    if (!owner)
        return true;
    const QWidget *window = owner->window();
    if (!window->isVisible() || window->isMinimized())
        return true;
    const QWindow *handle = window->windowHandle();
    return handle && handle->isExposed() && !btseeker::app::fadeInRunning(window);
}

// A box asked for while another is open (start-up brings several) comes after it, and a
// box asked for while the window still comes up is centred on the window's final place.
// A wait may end late, after a box asked for inside it: it looks again.
void waitForTurn(const QPointer<QWidget> &owner)
{
    while (!turnCame(owner)) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(kTurnPollMs);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (turnCame(owner))
                loop.quit();
        });
        poll.start();
        loop.exec();
    }
}

// Keeps a box centred on its owner's window while it comes up: the box takes its size
// as it is shown, and its frame is known only once the window manager has framed it.
class CentreOnOwner : public QObject {
public:
    CentreOnOwner(QMessageBox &box, QWidget *owner) : QObject(&box), m_box(box), m_owner(owner)
    {
        box.installEventFilter(this);
        // The frame's size reaches Qt without an event of the box's own: for a short
        // while after the box is shown its place is looked at again.
        m_settle.setInterval(kSettleStepMs);
        connect(&m_settle, &QTimer::timeout, this, [this] {
            if (++m_settleSteps >= kSettleSteps)
                m_settle.stop();
            if (offCentre())
                centre();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_box && (type == QEvent::Show || type == QEvent::Resize)) {
            centre();
            if (type == QEvent::Show) {
                m_settleSteps = 0;
                m_settle.start();
            }
            if (type == QEvent::Show && m_box.windowHandle())
                m_box.windowHandle()->installEventFilter(this);
        } else if (watched == m_box.windowHandle()
                   && (type == QEvent::Expose || type == QEvent::Move) && offCentre()
                   && m_placings < kMostPlacings) {
            // The window manager frames and places the box in its own time, after the
            // first placing: centred again with the frame it has now. A few times
            // only, so that a box the user moves stays where it was put.
            ++m_placings;
            centre();
        }
        return false;
    }

    bool offCentre() const
    {
        if (!m_owner)
            return false;
        const QPoint off =
            m_box.frameGeometry().center() - m_owner->window()->frameGeometry().center();
        return off.manhattanLength() > 2;
    }

private:
    void centre()
    {
        if (!m_owner || !m_owner->window()->isVisible())
            return;
        const QMargins frame =
            m_box.windowHandle() ? m_box.windowHandle()->frameMargins() : QMargins();
        const QSize outer = m_box.size().grownBy(frame);
        // move() places the frame's top left corner.
        m_box.move(m_owner->window()->frameGeometry().center()
                   - QPoint(outer.width() / 2, outer.height() / 2));
    }

    QMessageBox &m_box;
    QPointer<QWidget> m_owner;
    static constexpr int kMostPlacings = 4;
    static constexpr int kSettleStepMs = 50;
    static constexpr int kSettleSteps = 40;
    int m_placings = 0;
    QTimer m_settle;
    int m_settleSteps = 0;
};

}  // namespace

QMessageBox::StandardButton MessageBoxes::ask(const MessageBoxRequest &request)
{
    if (currentHook())
        return currentHook()(request);
    const QPointer<QWidget> owner = request.owner;
    waitForTurn(owner);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, owner.data());
    box.setTextFormat(request.format == Qt::RichText ? Qt::RichText : Qt::PlainText);
    new CentreOnOwner(box, owner.data());
    boxesAsked().emplace_back(&box);
    const int answer = box.exec();
    std::erase_if(boxesAsked(), [&box](const QPointer<QMessageBox> &asked) {
        return asked.isNull() || asked == &box;
    });
    return static_cast<QMessageBox::StandardButton>(answer);
}

bool MessageBoxes::answeredByHook(const MessageBoxRequest &request)
{
    if (!currentHook())
        return false;
    currentHook()(request);
    return true;
}

void MessageBoxes::error(QWidget *owner, const QString &caption, const QString &text)
{
    ask({owner, QMessageBox::Critical, caption, text, QMessageBox::Ok});
}

void MessageBoxes::information(QWidget *owner, const QString &caption, const QString &text)
{
    ask({owner, QMessageBox::Information, caption, text, QMessageBox::Ok});
}

bool MessageBoxes::question(QWidget *owner, const QString &caption, const QString &text,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton yes)
{
    return ask({owner, QMessageBox::Question, caption, text, buttons}) == yes;
}

void MessageBoxes::setHook(Hook hook) { currentHook() = std::move(hook); }
