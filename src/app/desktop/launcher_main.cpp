// The program the desktop starts. It does nothing but the relaunch: it becomes the
// application (in the private library folder, found from this program's own folder)
// with "qd" first. Being small, it costs a millisecond where the application's own
// start, with its libraries, costs a tenth of a second.

#include "app/desktop/relaunch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef BTSEEKER_APP_FROM_BIN
#define BTSEEKER_APP_FROM_BIN ""
#endif

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string self = btseeker::app::ownExecutablePath(argv[0]);
    const std::string application =
        self.substr(0, self.rfind('/') + 1) + BTSEEKER_APP_FROM_BIN;
    btseeker::app::startRelaunched(application, arguments);
    std::fprintf(stderr, "btseeker: %s cannot be started: %s\n", application.c_str(),
                 std::strerror(errno));
    return 1;
}
