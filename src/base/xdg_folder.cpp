#include "base/xdg_folder.h"

#include <cstdlib>

namespace btseeker::base {

std::string xdgFolder(const char *variable, const char *homeRelative)
{
    const char *base = std::getenv(variable);
    if (base && base[0] == '/')
        return base;
    const char *home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    return std::string(home) + "/" + homeRelative;
}

}  // namespace btseeker::base
