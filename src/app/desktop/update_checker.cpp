#include "app/desktop/update_checker.h"

#include "app/desktop/product.h"
#include "app/frame/main_window.h"
#include "app/frame/message_boxes.h"
#include "app/text/gbk_text.h"
#include "app/web/handoff_browser.h"
#include "net/charset.h"
#include "web/update_check.h"

#include <QAction>

using btseeker::app::fromGbk;
using btseeker::app::fromGbkLines;
namespace web = btseeker::web;

UpdateChecker::UpdateChecker(MainWindow &window) : QObject(&window), m_window(window)
{
    connect(&m_window, &MainWindow::mainWindowShown, this, &UpdateChecker::startAutomaticCheck);
    connect(m_window.mainMenu().actionCheckUpdate, &QAction::triggered, this,
            &UpdateChecker::checkManually);
    connect(m_window.resultMenu().actionSoftwareUpdate, &QAction::triggered, this,
            &UpdateChecker::checkManually);
}

void UpdateChecker::startAutomaticCheck()
{
    if (m_automaticCheckStarted)
        return;
    m_automaticCheckStarted = true;
    m_download.start(
        [host = m_window.settings().makerHost](const std::atomic<bool> &cancel) {
            return web::fetchVersionInfo(host, &cancel);
        },
        [this](const std::string &text) { versionInfoArrived(text); });
}

void UpdateChecker::versionInfoArrived(const std::string &text)
{
    if (!text.empty())
        m_versionInfo = text;
    checkForUpdate(false);
    emit automaticCheckFinished();
}

void UpdateChecker::checkManually() { checkForUpdate(true); }

void UpdateChecker::checkForUpdate(bool manualCheck)
{
    static const std::string productName = btseeker::charset::gbk(btseeker::app::productName);
    const web::UpdateDecision decision =
        web::checkForUpdate(m_versionInfo, productName, btseeker::app::productVersion,
                            m_window.settings().makerHomePage, manualCheck);
    switch (decision.outcome) {
    case web::UpdateOutcome::UpdateAvailable:
        if (MessageBoxes::ask({&m_window, QMessageBox::Information, fromGbk(decision.caption),
                               fromGbkLines(decision.text), QMessageBox::Yes | QMessageBox::No})
            == QMessageBox::Yes) {
            for (const std::string &page : decision.pagesOnYes)
                btseeker::app::openWebPage(page);
        }
        break;
    case web::UpdateOutcome::UpToDate:
        MessageBoxes::information(&m_window, fromGbk(decision.caption), fromGbk(decision.text));
        break;
    case web::UpdateOutcome::Nothing:
        break;
    }
}
