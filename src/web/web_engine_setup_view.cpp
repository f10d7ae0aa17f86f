#include "web/web_engine_setup_view.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace btseeker::web {

namespace {

// Appends flag to the engine's flags unless name is in them already.
void addEngineFlag(const std::string &name, const std::string &flag)
{
    const char *existing = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    std::string flags = existing ? existing : "";
    if (flags.find(name) != std::string::npos)
        return;
    if (!flags.empty())
        flags += ' ';
    flags += flag;
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

}  // namespace

bool prepareBrowserEngineSandbox() { return prepareBrowserEngineSandbox(geteuid()); }

bool prepareBrowserEngineSandbox(uid_t effectiveUser)
{
    if (effectiveUser != 0)
        return false;
    const char *disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (!disabled || std::string(disabled) != "1")
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    addEngineFlag("--no-sandbox", "--no-sandbox");
    return true;
}

void prepareBrowserEngineRest()
{
    addEngineFlag("--audio-service-quit-timeout-ms", "--audio-service-quit-timeout-ms=10000");
}

}  // namespace btseeker::web
