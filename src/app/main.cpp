#include "app/app_main.h"
#include "app/relaunch.h"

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
    return btseeker::app::runDesktopApplication(argc, argv, arguments);
}
