#include "app/app_main.h"
#include "app/desktop/relaunch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!btseeker::app::isRelaunched(arguments)) {
        // The first process only starts the real one and ends without a window.
        btseeker::app::relaunchSelf(btseeker::app::ownExecutablePath(argv[0]), arguments);
        return 0;
    }
    const int status = btseeker::app::runDesktopApplication(argc, argv, arguments);
    // The window with its engine, workers and browsers is gone: the process ends at once.
    // The application object's teardown (the browser engine's global shutdown) and the
    // static destructors would hold it a tenth of a second and more, several tenths
    // under load, and release nothing that the end of the process does not.
    std::fflush(nullptr);
    std::_Exit(status);
}
