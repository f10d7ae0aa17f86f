#pragma once
// The windows the main window owns: the player's four companion windows, the
// open-address dialog and the about window. Behaviour beyond their creation
// belongs to the player; the controls are public so it can bind them.
// CompanionWindows holds the ones that live as long as the main window.

#include "app/windowing/companion_placement.h"

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class ImageButton;
class SliderBar;

namespace btseeker::app {
class StackingOrder;
}

// 播放控件窗口: the player control bar, 1400 x 42.
class PlayerControlWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControlWindow(QWidget *owner);

    ImageButton *播放按钮;
    ImageButton *暂停按钮;
    ImageButton *停止按钮;
    ImageButton *下一个按钮;
    ImageButton *音量按钮;
    SliderBar *音量滑块条;
    QLabel *当前播放时间;
    SliderBar *进度滑块条;
    QLabel *影片时间;
    ImageButton *全屏还原按钮;
    ImageButton *全屏按钮;
    ImageButton *列表按钮;
    QTimer *时钟1;  // interval 10; started by the player's status updater
};

// 播放列表窗口: the play-list panel, 248 x 594.
class PlayListWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayListWindow(QWidget *owner);

    QTreeWidget *文件列表框;  // columns "电影名" (230) and "电影地址" (0, never visible)

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// 播放暂停窗口: the 80 x 80 play/pause indicator, 120/255 opaque.
class PlayPauseWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayPauseWindow(QWidget *owner);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};

// 打开媒体窗口: the "open media" panel shown on the player page while nothing plays.
class OpenMediaWindow : public QWidget {
    Q_OBJECT
public:
    explicit OpenMediaWindow(QWidget *owner);

    QLabel *标签1;
    ImageButton *打开文件按钮;
    ImageButton *打开文件右边下拉按钮;
    QWidget *打开文件夹等;  // group of the three buttons below, hidden
    ImageButton *打开文件夹按钮;
    ImageButton *打开BT文件按钮;
    ImageButton *打开连接按钮;
};

// 打开地址窗口: asks for a media URL or path; hidden, not destroyed, when dismissed.
class OpenAddressWindow : public QWidget {
    Q_OBJECT
public:
    explicit OpenAddressWindow(QWidget *owner);

    QLabel *透明标签1;
    QLineEdit *编辑框1;
    QLabel *透明标签2;
    QLabel *透明标签3;
    ImageButton *关闭按钮;
    QLabel *图片框1;
    ImageButton *确定按钮;
    ImageButton *取消按钮;

signals:
    // 确定按钮 with the text of 编辑框1 (the window is hidden already).
    void addressConfirmed(const QString &text);
};

// 关于窗口: the about window, 408 x 282, fixed single border with a title bar.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *owner = nullptr);

    QLabel *图片框1;
    QLabel *透明标签30;
    QLabel *图片框3;
    QLabel *透明标签14;
    QLabel *透明标签20;
    QLabel *透明标签16;
    QLabel *透明标签17;
    QLabel *透明标签25;
    QLabel *透明标签18;
    QLabel *透明标签19;
    QLabel *透明标签22;
    QLabel *版权透明标签;
};

// The main window's companion windows, created hidden with it and alive until it goes
// (the open-address window from its first use). The main window hands them out; only
// the player's classes show, hide and fill them, and the frame places them.
class CompanionWindows {
public:
    explicit CompanionWindows(QWidget *window);
    CompanionWindows(const CompanionWindows &) = delete;
    CompanionWindows &operator=(const CompanionWindows &) = delete;

    PlayerControlWindow *播放控件窗口;
    PlayListWindow *播放列表窗口;
    PlayPauseWindow *播放暂停窗口;
    OpenMediaWindow *打开媒体窗口;
    // Created on first use, then only hidden.
    OpenAddressWindow *openAddressWindow();
    // The panel under the indicator, the list and the bar, the open-address window above
    // them all, and any modal box above the top-level ones (see window_stacking.h).
    btseeker::app::StackingOrder &stacking() { return *m_stacking; }

private:
    QWidget *m_window;
    btseeker::app::StackingOrder *m_stacking;
    OpenAddressWindow *m_openAddressWindow = nullptr;
};
