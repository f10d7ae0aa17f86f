#pragma once
// Opening a web address (a settings value or a downloaded download address) in the
// default browser. Only http:// and https:// addresses are opened.

#include <string>

namespace btseeker::app {

// address is GBK text. False when it is refused or the browser could not be asked.
bool openWebPage(const std::string &address);

}  // namespace btseeker::app
