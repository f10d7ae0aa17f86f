// Full screen and the layouts of the control bar and the open-media panel.
//
// Full screen: the main window covers its screen, the tab control covers the window
// (over the title band) and the video fills it; the control bar runs along the bottom,
// the play list stands at the right above the bar, the indicator and the open-media
// panel are centred. Leaving it puts back every rectangle saved on entering.

#include "app/windowing/companion_placement.h"
#include "app/frame/companion_windows.h"
#include "app/frame/main_window.h"
#include "app/windowing/window_stacking.h"
#include "app/player/player_page.h"
#include "app/widgets/image_button.h"
#include "app/widgets/slider_bar.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>

#include <algorithm>

using btseeker::app::companionGeometry;
using btseeker::app::moveCompanion;
using btseeker::app::setCompanionGeometry;

namespace {

// The control bar as laid out for its full width of 1400: the right-hand controls keep
// their distance from the right edge, the position slider takes the width between.
constexpr int kBarPositionLeft = 301;
constexpr int kBarPositionRightGap = 224;  // slider end to the bar's right edge
constexpr int kMovieTimeFromRight = 214;
constexpr int kRestoreFromRight = 143;
constexpr int kFullScreenFromRight = 117;
constexpr int kListFromRight = 39;

constexpr QSize kOpenPanelDesign{445, 320};

}  // namespace

void PlayerPage::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on)
        showFullScreenLayout();
    else
        restoreNormalLayout();
    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    bar->全屏按钮->setVisible(!on);
    bar->全屏还原按钮->setVisible(on);
    m_window.playerMenu().actionFullScreen->setVisible(!on);
    m_window.playerMenu().actionLeaveFullScreen->setVisible(on);
    m_leaveFullScreenKey->setEnabled(on);
    if (on) {
        // The bar goes with a pointer that stays still from here on.
        m_lastPointer = QCursor::pos();
        m_controls.隐藏鼠标时钟->start(kPointerIdleMs);
    } else if (m_barHiddenWhenStill) {
        showControlBar();
    }
}

void PlayerPage::reapplyScreenMode()
{
    if (m_window.windowState().testFlag(Qt::WindowFullScreen) == m_fullScreen)
        return;
    if (m_fullScreen) {
        m_window.setWindowState(m_window.windowState() | Qt::WindowFullScreen);
        m_window.setGeometry(m_window.screen()->geometry());
    } else {
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowFullScreen);
        m_window.setGeometry(m_normal.window);
    }
}

void PlayerPage::showFullScreenLayout()
{
    m_normal = {m_window.geometry(),
                m_window.frame().高级选择夹1->geometry(),
                m_controls.播放标签->geometry(),
                m_controls.播放遮挡标签->geometry(),
                companionGeometry(m_window.companions().播放暂停窗口),
                companionGeometry(m_window.companions().播放列表窗口),
                companionGeometry(m_window.companions().打开媒体窗口),
                companionGeometry(m_window.companions().播放控件窗口)};

    const QRect screen = m_window.screen()->geometry();
    m_window.setWindowState(m_window.windowState() | Qt::WindowFullScreen);
    m_window.setGeometry(screen);
    const QRect whole(QPoint(0, 0), screen.size());
    m_window.frame().高级选择夹1->setGeometry(whole);
    m_window.frame().高级选择夹1->raise();
    m_controls.播放标签->setGeometry(whole);
    m_controls.播放遮挡标签->setGeometry(whole);

    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    const int barHeight = bar->height();
    setCompanionGeometry(bar, {screen.left(), screen.bottom() + 1 - barHeight, screen.width(),
                               barHeight});
    QWidget *list = m_window.companions().播放列表窗口;
    setCompanionGeometry(list, {screen.right() + 1 - list->width(), screen.top(), list->width(),
                                std::max(0, screen.height() - barHeight)});
    QWidget *indicator = m_window.companions().播放暂停窗口;
    moveCompanion(indicator,
                  screen.center() - QPoint(indicator->width() / 2, indicator->height() / 2));
    setCompanionGeometry(m_window.companions().打开媒体窗口, screen);
    layOutControlBar();  // hidden windows get their resize events only when shown
    centreOpenMediaPanel();
    m_window.companions().stacking().restack();
}

void PlayerPage::restoreNormalLayout()
{
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowFullScreen);
    m_window.setGeometry(m_normal.window);
    m_window.frame().高级选择夹1->setGeometry(m_normal.tab);
    // Back under the web-page headers, which were made after it.
    m_window.frame().高级选择夹1->stackUnder(m_window.webControls().网络播放标签);
    m_controls.播放标签->setGeometry(m_normal.playLabel);
    m_controls.播放遮挡标签->setGeometry(m_normal.overlay);
    setCompanionGeometry(m_window.companions().播放暂停窗口, m_normal.playPause);
    setCompanionGeometry(m_window.companions().播放列表窗口, m_normal.playList);
    setCompanionGeometry(m_window.companions().打开媒体窗口, m_normal.openMedia);
    setCompanionGeometry(m_window.companions().播放控件窗口, m_normal.control);
    layOutControlBar();
    centreOpenMediaPanel();
}

void PlayerPage::layOutControlBar()
{
    PlayerControlWindow *bar = m_window.companions().播放控件窗口;
    const int width = bar->width();
    bar->列表按钮->move(width - kListFromRight, bar->列表按钮->y());
    bar->全屏按钮->move(width - kFullScreenFromRight, bar->全屏按钮->y());
    bar->全屏还原按钮->move(width - kRestoreFromRight, bar->全屏还原按钮->y());
    bar->影片时间->move(width - kMovieTimeFromRight, bar->影片时间->y());
    bar->进度滑块条->resize(std::max(0, width - kBarPositionLeft - kBarPositionRightGap),
                            bar->进度滑块条->height());
}

// The panel covers the play area; its picture and buttons stay together in the middle.
void PlayerPage::centreOpenMediaPanel()
{
    OpenMediaWindow *panel = m_window.companions().打开媒体窗口;
    const int dx = std::max(0, (panel->width() - kOpenPanelDesign.width()) / 2);
    const int dy = std::max(0, (panel->height() - kOpenPanelDesign.height()) / 2);
    panel->标签1->move(dx, dy);
    panel->打开文件按钮->move(104 + dx, 137 + dy);
    panel->打开文件右边下拉按钮->move(305 + dx, 136 + dy);
    panel->打开文件夹等->move(panel->打开文件按钮->x(),
                              panel->打开文件按钮->y() + panel->打开文件按钮->height());
}
