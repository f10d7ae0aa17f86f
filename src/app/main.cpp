#include "app/app_main.h"
#include "app/desktop/process_end.h"
#include "app/desktop/relaunch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!btseeker::app::isRelaunched(arguments)) {
        // The process becomes the real one; it never shows a window of its own.
        const std::string program = btseeker::app::ownExecutablePath(argv[0]);
        btseeker::app::relaunchSelf(program, arguments);
        std::fprintf(stderr, "btseeker: %s cannot be started again: %s\n", program.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const int status = btseeker::app::runDesktopApplication(argc, argv, arguments);
    // The window with its engine, workers and browsers is gone: the process ends at once.
    // The application object's teardown (the browser engine's global shutdown) and the
    // static destructors would hold it a tenth of a second and more, several tenths
    // under load, and release nothing that the end of the process does not, except the
    // clipboard, which is handed to the clipboard manager first.
    btseeker::app::endProcessAtOnce(status);
}
