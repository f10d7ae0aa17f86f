#include "app/player/player_menu_controls.h"

#include "app/frame/roster_look.h"

#include <QMenu>

using namespace btseeker::app;

PlayerMenuControls::PlayerMenuControls(QWidget *window)
{
    menu = makeMenu(window, "playerMenu");
    actionLeaveFullScreen =
        addMenuItem(menu, QStringLiteral("返回窗口播放"), "actionLeaveFullScreen");
    actionLeaveFullScreen->setVisible(false);
    actionFullScreen = addMenuItem(menu, QStringLiteral("全屏播放"), "actionFullScreen");
    actionEndPlay = addMenuItem(menu, QStringLiteral("结束播放并返回搜索"), "actionEndPlay");
    actionSaveVideo = addMenuItem(menu, QStringLiteral("保存视频…"), "actionSaveVideo");
    actionSaveVideo->setVisible(false);
    menu->addSeparator();
    playerPlayMenu = addSubMenu(menu, QStringLiteral("播放"), "playerPlayMenu");
    actionPlayFile = addMenuItem(playerPlayMenu, QStringLiteral("播放文件"), "actionPlayFile");
    actionPlayFolder =
        addMenuItem(playerPlayMenu, QStringLiteral("播放文件夹"), "actionPlayFolder");
    actionPlayTorrent =
        addMenuItem(playerPlayMenu, QStringLiteral("播放BT种子"), "actionPlayTorrent");
    actionPlayUrl = addMenuItem(playerPlayMenu, QStringLiteral("播放URL"), "actionPlayUrl");
    menu->addSeparator();
    actionAboutPlayer = addMenuItem(menu, QStringLiteral("关于播放器"), "actionAboutPlayer");
}
