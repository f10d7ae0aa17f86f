#include "app/search/handoff_actions.h"

#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/search/search_page.h"
#include "app/text/gbk_text.h"
#include "app/web/handoff_browser.h"

#include <QAction>

#include <utility>

using btseeker::app::fromGbk;
namespace tools = btseeker::tools;

HandOffActions::HandOffActions(MainWindow &window, SearchPage &page, tools::ToolCommands commands)
    : QObject(&window), m_window(window), m_page(page), m_commands(std::move(commands))
{
    connect(m_window.resultMenu().actionThunderDownload, &QAction::triggered, this,
            &HandOffActions::handToThunder);
    connect(m_window.resultMenu().actionThunderPlayerPlay, &QAction::triggered, this,
            &HandOffActions::handToThunderPlayer);
    connect(m_window.mainMenu().actionDownloadThunder, &QAction::triggered, this,
            &HandOffActions::openThunderDownloadPage);
    connect(m_window.mainMenu().actionDownloadThunderPlayer, &QAction::triggered, this,
            &HandOffActions::openThunderPlayerDownloadPage);
}

HandOffActions::HandOffActions(MainWindow &window, SearchPage &page)
    : HandOffActions(window, page, tools::toolCommandsFrom(window.settings()))
{
    connect(&window, &MainWindow::settingsChanged, this,
            [this] { m_commands = tools::toolCommandsFrom(m_window.settings()); });
}

void HandOffActions::handToThunder() { handOff(tools::HandOffTarget::Thunder); }

void HandOffActions::handToThunderPlayer() { handOff(tools::HandOffTarget::ThunderPlayer); }

void HandOffActions::openThunderDownloadPage() { openDownloadPage(tools::HandOffTarget::Thunder); }

void HandOffActions::openThunderPlayerDownloadPage()
{
    openDownloadPage(tools::HandOffTarget::ThunderPlayer);
}

void HandOffActions::handOff(tools::HandOffTarget target)
{
    const auto result = m_page.selected();
    if (!result)
        return;
    // Detection runs anew each time: a program installed meanwhile counts at once.
    const bool installed = target == tools::HandOffTarget::Thunder
                               ? tools::isThunderInstalled(m_commands)
                               : tools::isPlayerInstalled(m_commands);
    const auto ask = [this](const tools::HandOffQuestion &question) {
        return MessageBoxes::question(&m_window, fromGbk(question.caption), fromGbk(question.text),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    };
    const tools::HandOffDecision decision = tools::decideHandOff(
        target, installed, result->link, tools::downloadPageOf(target, m_window.settings()), ask);
    if (decision.action == tools::HandOffAction::OpenDownloadPage)
        btseeker::app::openWebPage(decision.address);
    else
        tools::carryOut(target, decision, m_commands);
}

void HandOffActions::openDownloadPage(tools::HandOffTarget target)
{
    btseeker::app::openWebPage(tools::downloadPageOf(target, m_window.settings()));
}
