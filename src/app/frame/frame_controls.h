#pragma once
// The frame's own controls of 主窗口, created with the roster's names as children of
// the window: the title band with its four page buttons, the five-page tab control
// 高级选择夹1 and its pages, and the window's two timers. The main window creates them
// and hands them out read-only; the frame alone changes them, apart from the player's
// full-screen layout, which lays 高级选择夹1 over the whole screen and back. Not a
// QObject: the object tree holds the controls alone.

class FlatButton;
class QLabel;
class QTabWidget;
class QTimer;
class QWidget;

class FrameControls {
public:
    explicit FrameControls(QWidget *window);
    FrameControls(const FrameControls &) = delete;
    FrameControls &operator=(const FrameControls &) = delete;

    // The page buttons' colours: selected grey on grey, the others darker.
    void selectPageButton(FlatButton *selected) const;

    // ---- title band ----
    QLabel *logo图片框;
    QLabel *软件名图片框;
    QLabel *软件名标签;
    FlatButton *搜索标签按钮;
    FlatButton *播放标签按钮;
    FlatButton *直播标签按钮;
    FlatButton *影音标签按钮;
    FlatButton *最小化按钮;
    FlatButton *最大化按钮;  // no action bound
    FlatButton *关闭按钮;

    QTabWidget *高级选择夹1;
    QWidget *searchPageWidget;
    QWidget *playerPageWidget;
    QWidget *tvPageWidget;
    QWidget *videoPageWidget;
    QWidget *webPlayPageWidget;

    QTimer *时钟1;  // fade-out on exit
    QTimer *时钟2;  // no action bound
};
