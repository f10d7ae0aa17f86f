#include "web/web_engine_setup_view.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace btseeker::web {

bool prepareBrowserEngineSandbox() { return prepareBrowserEngineSandbox(geteuid()); }

bool prepareBrowserEngineSandbox(uid_t effectiveUser)
{
    if (effectiveUser != 0)
        return false;
    const char *disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (!disabled || std::string(disabled) != "1")
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    const char *existing = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    std::string flags = existing ? existing : "";
    if (flags.find("--no-sandbox") == std::string::npos) {
        if (!flags.empty())
            flags += ' ';
        flags += "--no-sandbox";
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
    }
    return true;
}

}  // namespace btseeker::web
