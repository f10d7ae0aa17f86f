// The three popup menus of the main window. None is a menu bar; code pops them up.

#include "app/frame/main_window.h"

#include <QMenu>

namespace {

QAction *addItem(QMenu *menu, const QString &text, const char *name)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu *addSubMenu(QMenu *menu, const QString &text, const char *name)
{
    QMenu *sub = menu->addMenu(text);
    sub->setObjectName(QString::fromLatin1(name));
    return sub;
}

QMenu *makeMenu(QWidget *owner, const char *name)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

void MainWindow::buildMenus()
{
    mainMenu = makeMenu(this, "mainMenu");
    mainOpenMenu = addSubMenu(mainMenu, QStringLiteral("打开"), "mainOpenMenu");
    actionOpenFile = addItem(mainOpenMenu, QStringLiteral("打开文件"), "actionOpenFile");
    actionOpenFolder = addItem(mainOpenMenu, QStringLiteral("打开文件夹"), "actionOpenFolder");
    actionOpenTorrent = addItem(mainOpenMenu, QStringLiteral("打开BT种子"), "actionOpenTorrent");
    actionOpenUrl = addItem(mainOpenMenu, QStringLiteral("打开URL"), "actionOpenUrl");
    mainMenu->addSeparator();
    mainThunderMenu = addSubMenu(mainMenu, QStringLiteral("迅雷"), "mainThunderMenu");
    actionDownloadThunderPlayer = addItem(mainThunderMenu, QStringLiteral("下载迅雷影音播放器"),
                                          "actionDownloadThunderPlayer");
    actionDownloadThunder =
        addItem(mainThunderMenu, QStringLiteral("下载 迅雷软件"), "actionDownloadThunder");
    mainMenu->addSeparator();
    actionMergeSameTorrents =
        addItem(mainMenu, QStringLiteral("合并相同资源"), "actionMergeSameTorrents");
    actionMergeSameTorrents->setCheckable(true);
    mainMenu->addSeparator();
    actionCheckUpdate = addItem(mainMenu, QStringLiteral("检查更新"), "actionCheckUpdate");
    actionMakerSite = addItem(mainMenu, QStringLiteral("岚星科技官方网站"), "actionMakerSite");
    mainMenu->addSeparator();
    actionHelp = addItem(mainMenu, QStringLiteral("帮助"), "actionHelp");
    mainMenu->addSeparator();
    actionAbout = addItem(mainMenu, QStringLiteral("关于..."), "actionAbout");

    resultMenu = makeMenu(this, "resultMenu");
    actionPlayOnline = addItem(resultMenu, QStringLiteral("在线播放"), "actionPlayOnline");
    actionPlayOnlineChannel1 =
        addItem(resultMenu, QStringLiteral("在线播放通道1"), "actionPlayOnlineChannel1");
    actionThunderPlayerPlay =
        addItem(resultMenu, QStringLiteral("调用迅雷影音播放"), "actionThunderPlayerPlay");
    actionThunderDownload =
        addItem(resultMenu, QStringLiteral("调用迅雷下载"), "actionThunderDownload");
    actionCopyLink = addItem(resultMenu, QStringLiteral("复制下载地址"), "actionCopyLink");
    resultMenu->addSeparator();
    actionShowDetails = addItem(resultMenu, QStringLiteral("查看文件详情"), "actionShowDetails");
    resultMenu->addSeparator();
    actionVisitMakerSite =
        addItem(resultMenu, QStringLiteral("访问岚星科技官网"), "actionVisitMakerSite");
    resultMenu->addSeparator();
    actionSoftwareUpdate = addItem(resultMenu, QStringLiteral("软件更新"), "actionSoftwareUpdate");
    actionAboutSoftware = addItem(resultMenu, QStringLiteral("关于软件"), "actionAboutSoftware");

    playerMenu = makeMenu(this, "playerMenu");
    actionLeaveFullScreen =
        addItem(playerMenu, QStringLiteral("返回窗口播放"), "actionLeaveFullScreen");
    actionLeaveFullScreen->setVisible(false);
    actionFullScreen = addItem(playerMenu, QStringLiteral("全屏播放"), "actionFullScreen");
    actionEndPlay = addItem(playerMenu, QStringLiteral("结束播放并返回搜索"), "actionEndPlay");
    playerMenu->addSeparator();
    playerPlayMenu = addSubMenu(playerMenu, QStringLiteral("播放"), "playerPlayMenu");
    actionPlayFile = addItem(playerPlayMenu, QStringLiteral("播放文件"), "actionPlayFile");
    actionPlayFolder = addItem(playerPlayMenu, QStringLiteral("播放文件夹"), "actionPlayFolder");
    actionPlayTorrent = addItem(playerPlayMenu, QStringLiteral("播放BT种子"), "actionPlayTorrent");
    actionPlayUrl = addItem(playerPlayMenu, QStringLiteral("播放URL"), "actionPlayUrl");
    playerMenu->addSeparator();
    actionAboutPlayer = addItem(playerMenu, QStringLiteral("关于播放器"), "actionAboutPlayer");

    const QString menuStyle =
        QStringLiteral("QMenu { background: #2e2e2e; color: #e0e0e0; border: 1px solid #505050;"
                       " padding: 4px 0; }"
                       "QMenu::item { padding: 5px 28px 5px 22px; }"
                       "QMenu::item:selected { background: #3d5f8c; color: #ffffff; }"
                       "QMenu::item:disabled { color: #707070; }"
                       "QMenu::separator { height: 1px; background: #484848; margin: 4px 8px; }"
                       "QMenu::right-arrow { width: 8px; height: 8px; }");
    for (QMenu *menu :
         {mainMenu, mainOpenMenu, mainThunderMenu, resultMenu, playerMenu, playerPlayMenu})
        menu->setStyleSheet(menuStyle);
}
