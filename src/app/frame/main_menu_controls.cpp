#include "app/frame/main_menu_controls.h"

#include "app/frame/roster_look.h"

#include <QMenu>

using namespace btseeker::app;

MainMenuControls::MainMenuControls(QWidget *window)
{
    menu = makeMenu(window, "mainMenu");
    mainOpenMenu = addSubMenu(menu, QStringLiteral("打开"), "mainOpenMenu");
    actionOpenFile = addMenuItem(mainOpenMenu, QStringLiteral("打开文件"), "actionOpenFile");
    actionOpenFolder = addMenuItem(mainOpenMenu, QStringLiteral("打开文件夹"), "actionOpenFolder");
    actionOpenTorrent =
        addMenuItem(mainOpenMenu, QStringLiteral("打开BT种子"), "actionOpenTorrent");
    actionOpenUrl = addMenuItem(mainOpenMenu, QStringLiteral("打开URL"), "actionOpenUrl");
    menu->addSeparator();
    mainThunderMenu = addSubMenu(menu, QStringLiteral("迅雷"), "mainThunderMenu");
    actionDownloadThunderPlayer = addMenuItem(mainThunderMenu, QStringLiteral("下载迅雷影音播放器"),
                                              "actionDownloadThunderPlayer");
    actionDownloadThunder =
        addMenuItem(mainThunderMenu, QStringLiteral("下载 迅雷软件"), "actionDownloadThunder");
    menu->addSeparator();
    actionMergeSameTorrents =
        addMenuItem(menu, QStringLiteral("合并相同资源"), "actionMergeSameTorrents");
    actionMergeSameTorrents->setCheckable(true);
    menu->addSeparator();
    actionCheckUpdate = addMenuItem(menu, QStringLiteral("检查更新"), "actionCheckUpdate");
    actionMakerSite = addMenuItem(menu, QStringLiteral("岚星科技官方网站"), "actionMakerSite");
    menu->addSeparator();
    actionHelp = addMenuItem(menu, QStringLiteral("帮助"), "actionHelp");
    menu->addSeparator();
    actionAbout = addMenuItem(menu, QStringLiteral("关于..."), "actionAbout");
}
