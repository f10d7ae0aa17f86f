#include "app/search/result_menu_controls.h"

#include "app/frame/roster_look.h"

#include <QMenu>

using namespace btseeker::app;

ResultMenuControls::ResultMenuControls(QWidget *window)
{
    menu = makeMenu(window, "resultMenu");
    actionPlayOnline = addMenuItem(menu, QStringLiteral("在线播放"), "actionPlayOnline");
    actionPlayOnlineChannel1 =
        addMenuItem(menu, QStringLiteral("在线播放通道1"), "actionPlayOnlineChannel1");
    actionPlayFromPeers = addMenuItem(menu, QStringLiteral("边下边播"), "actionPlayFromPeers");
    actionThunderPlayerPlay =
        addMenuItem(menu, QStringLiteral("调用迅雷影音播放"), "actionThunderPlayerPlay");
    actionThunderDownload =
        addMenuItem(menu, QStringLiteral("调用迅雷下载"), "actionThunderDownload");
    actionCopyLink = addMenuItem(menu, QStringLiteral("复制下载地址"), "actionCopyLink");
    menu->addSeparator();
    actionShowDetails = addMenuItem(menu, QStringLiteral("查看文件详情"), "actionShowDetails");
    menu->addSeparator();
    actionVisitMakerSite =
        addMenuItem(menu, QStringLiteral("访问岚星科技官网"), "actionVisitMakerSite");
    menu->addSeparator();
    actionSoftwareUpdate = addMenuItem(menu, QStringLiteral("软件更新"), "actionSoftwareUpdate");
    actionAboutSoftware = addMenuItem(menu, QStringLiteral("关于软件"), "actionAboutSoftware");
}
