#pragma once
// The desktop program after the relaunch rule: settings, the application object,
// the main window and the event loop.

#include <string>
#include <vector>

namespace btseeker::app {

// argc/argv as main got them; arguments without the program path. Returns the
// process exit code.
int runDesktopApplication(int &argc, char **argv, const std::vector<std::string> &arguments);

// Milliseconds since this process started (from /proc/self/stat), -1 when unknown.
long long millisecondsSinceProcessStart();

}  // namespace btseeker::app
