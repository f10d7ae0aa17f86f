#pragma once
// Handing a result's link to the download manager or the player, and the
// questions asked when the program is missing. The decision is plain logic; the
// caller shows the questions (Yes and No buttons, question icon, owned by the
// main window) through the ask callback.

#include "tools/desktop_tools.h"

#include <functional>
#include <string>

namespace btseeker::tools {

enum class HandOffTarget {
    Thunder,        // handToThunder: the magnet-link handler
    ThunderPlayer,  // handToThunderPlayer: the player command
};

struct HandOffQuestion {
    std::string text;     // GBK
    std::string caption;  // GBK
};

struct HandOffQuestions {
    HandOffQuestion missing;  // first question: offer the download page
    HandOffQuestion force;    // after No: hand the link over anyway
};

const HandOffQuestions &handOffQuestions(HandOffTarget target);

enum class HandOffAction {
    None,              // No, then No
    HandOver,          // installed, or forced
    OpenDownloadPage,  // Yes to the first question
};

struct HandOffDecision {
    HandOffAction action = HandOffAction::None;
    std::string address;  // the link for HandOver, the download page for OpenDownloadPage
};

// Shows one question and returns true for Yes.
using AskYesNo = std::function<bool(const HandOffQuestion &)>;

// Installed: hand over at once, nothing asked. Missing: the first question; Yes
// opens the download page, No asks the second; Yes to it hands over anyway.
HandOffDecision decideHandOff(HandOffTarget target, bool installed, const std::string &link,
                              const std::string &downloadPage, const AskYesNo &ask);

// The download page setting of the target (thunderDownloadPage or
// thunderPlayerDownloadPage).
std::string downloadPageOf(HandOffTarget target, const config::Settings &settings);

// Performs a decision: the link to the handler or player, the page to the
// browser. True when a program was started; None gives false.
bool carryOut(HandOffTarget target, const HandOffDecision &decision, const ToolCommands &commands);

// The whole action of the menu item: detection (read anew each time), the
// questions, then carryOut. Returns what was decided.
HandOffDecision handOff(HandOffTarget target, const ToolCommands &commands, const std::string &link,
                        const std::string &downloadPage, const AskYesNo &ask);

}  // namespace btseeker::tools
