#pragma once
// Handing the selected result's link to the download manager ("调用迅雷下载") or
// the player ("调用迅雷影音播放"), with the questions asked when the program is
// missing, and the two download pages of the main menu's "迅雷" items.

#include "tools/desktop_tools.h"
#include "tools/hand_off.h"

#include <QObject>

class MainWindow;
class SearchPage;

class HandOffActions : public QObject {
    Q_OBJECT
public:
    // commands: how the programs are found and started (from the settings by default).
    HandOffActions(MainWindow &window, SearchPage &page, btseeker::tools::ToolCommands commands);
    HandOffActions(MainWindow &window, SearchPage &page);

public slots:
    void handToThunder();
    void handToThunderPlayer();
    void openThunderDownloadPage();
    void openThunderPlayerDownloadPage();

private:
    void handOff(btseeker::tools::HandOffTarget target);
    void openDownloadPage(btseeker::tools::HandOffTarget target);

    MainWindow &m_window;
    SearchPage &m_page;
    btseeker::tools::ToolCommands m_commands;
};
