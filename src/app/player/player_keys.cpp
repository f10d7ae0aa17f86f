#include "app/player/player_keys.h"

#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/player/player_page.h"
#include "app/widgets/image_button.h"
#include "app/widgets/slider_bar.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace {

constexpr int kShortSeekMs = 5000;
constexpr int kLongSeekMs = 30000;
constexpr int kVolumeStep = 5;

bool isTextField(const QObject *object)
{
    if (qobject_cast<const QLineEdit *>(object) || qobject_cast<const QTextEdit *>(object)
        || qobject_cast<const QPlainTextEdit *>(object)
        || qobject_cast<const QAbstractSpinBox *>(object))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(object);
    return combo != nullptr && combo->isEditable();
}

}  // namespace

PlayerKeys::PlayerKeys(MainWindow &window, PlayerPage &player)
    : QObject(&window), m_window(window), m_player(player)
{
    m_actionKeyList = new QAction(QStringLiteral("快捷键"), this);
    m_actionKeyList->setObjectName(QStringLiteral("actionKeyList"));
    m_window.playerMenu().menu->insertAction(m_window.playerMenu().actionAboutPlayer,
                                             m_actionKeyList);
    connect(m_actionKeyList, &QAction::triggered, this, [this] {
        MessageBoxes::ask({&m_window, QMessageBox::Information, QStringLiteral("快捷键"),
                           keyListText(), QMessageBox::Ok, Qt::RichText});
    });
    // Before any widget: a focused button would take Space and Enter as its own click.
    qApp->installEventFilter(this);
    connect(&m_window, &MainWindow::destroying, this, [this] { qApp->removeEventFilter(this); });
}

// A table: tab stops cannot line up a second column after keys of such different widths.
const QString &PlayerKeys::keyListText()
{
    static const QString text = [] {
        const std::pair<const char *, const char *> keys[] = {
            {"空格 / K", "播放 / 暂停"},
            {"← / →", "后退 / 前进 5 秒"},
            {"Shift + ← / →", "后退 / 前进 30 秒"},
            {"↑ / ↓", "音量 +5 / -5"},
            {"M", "静音 / 取消静音"},
            {"F / Enter / 双击画面", "全屏 / 退出全屏"},
            {"Esc", "退出全屏"},
            {"N", "播放列表的下一个"},
            {"Ctrl + O", "打开文件"},
        };
        QString rows;
        for (const auto &[key, action] : keys)
            rows += QStringLiteral("<tr><td style=\"padding-right:24px\">%1</td><td>%2</td></tr>")
                        .arg(QString::fromUtf8(key).toHtmlEscaped(),
                             QString::fromUtf8(action).toHtmlEscaped());
        return QStringLiteral("<table cellspacing=\"2\">") + rows + QStringLiteral("</table>");
    }();
    return text;
}

namespace {

// The play list keeps the keys that move its highlight.
bool movesInTheList(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool PlayerKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !takesKeysFrom(watched))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window.companions().播放列表窗口
        && movesInTheList(key->key()))
        return false;
    if (!act(key->key(), key->modifiers()))
        return false;
    event->accept();
    return true;
}

bool PlayerKeys::takesKeysFrom(QObject *receiver) const
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    if (widget == nullptr || m_window.frame().高级选择夹1->currentIndex() != MainWindow::PlayerPage)
        return false;
    if (isTextField(widget) || isTextField(QApplication::focusWidget()))
        return false;
    const QWidget *top = widget->window();
    return top == &m_window || top == m_window.companions().播放控件窗口
           || top == m_window.companions().播放暂停窗口
           || top == m_window.companions().打开媒体窗口
           || top == m_window.companions().播放列表窗口;
}

bool PlayerKeys::act(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const bool shift = mods == Qt::ShiftModifier;
    btseeker::playback::PlayerEngine &engine = m_player.engine();
    if ((key == Qt::Key_Space || key == Qt::Key_K) && plain) {
        m_player.togglePlay();
    } else if ((key == Qt::Key_Left || key == Qt::Key_Right) && (plain || shift)) {
        const int step = shift ? kLongSeekMs : kShortSeekMs;
        engine.SeekBy(key == Qt::Key_Left ? -step : step);
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && plain) {
        changeVolume(key == Qt::Key_Up ? kVolumeStep : -kVolumeStep);
    } else if (key == Qt::Key_M && plain) {
        m_player.toggleMute();
    } else if ((key == Qt::Key_F || key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        m_player.toggleFullScreen();
    } else if (key == Qt::Key_N && plain) {
        m_window.companions().播放控件窗口->下一个按钮->click();
    } else if (key == Qt::Key_O && mods == Qt::ControlModifier) {
        m_window.mainMenu().actionOpenFile->trigger();
        return true;  // the dialog has come and gone; the bar is no matter now
    } else {
        return false;
    }
    showControlBarBriefly();
    return true;
}

void PlayerKeys::changeVolume(int step)
{
    SliderBar *volume = m_window.companions().播放控件窗口->音量滑块条;
    volume->setValue(qBound(volume->minimum(), volume->value() + step, volume->maximum()));
}

// As after a mouse move: the bar shows, and in full screen goes again with the pointer
// once it is still.
void PlayerKeys::showControlBarBriefly()
{
    m_player.showControlBar();
    m_window.playerControls().隐藏鼠标时钟->start(PlayerPage::kPointerIdleMs);
}
