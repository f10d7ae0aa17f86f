#include "tools/desktop_tools.h"

#include "net/charset.h"
#include "net/text.h"
#include "tools/child_process.h"

#include <algorithm>

namespace btseeker::tools {
namespace {

// The scheme, and no white space or control byte anywhere: the receiving program
// would read such a link as several arguments or lines, or as something else.
bool hasScheme(const std::string &text, std::string_view scheme)
{
    const bool clean = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    return clean && text::toLower(text::left(text, static_cast<int>(scheme.size()))) == scheme;
}

std::string trimWhiteSpace(const std::string &text)
{
    const char *space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string playerPath(const ToolCommands &commands)
{
    const std::string path =
        commands.searchPath.empty() ? currentSearchPath() : commands.searchPath;
    return findExecutable(commands.playerCommand, path);
}

}  // namespace

ToolCommands toolCommandsFrom(const config::Settings &settings)
{
    ToolCommands commands;
    commands.magnetHandlerPrefix = settings.magnetHandlerPrefix;
    commands.playerCommand = settings.playerCommand;
    return commands;
}

std::string magnetHandler(const ToolCommands &commands)
{
    const auto run = runAndCapture(
        {commands.xdgMime, "query", "default", "x-scheme-handler/magnet"}, commands.queryTimeout);
    if (!run || run->exitStatus != 0)
        return {};
    return trimWhiteSpace(run->output);
}

bool isThunderInstalled(const ToolCommands &commands)
{
    const std::string handler = magnetHandler(commands);
    return !handler.empty() && text::startsWith(handler, commands.magnetHandlerPrefix);
}

bool isPlayerInstalled(const ToolCommands &commands) { return !playerPath(commands).empty(); }

bool openWithMagnetHandler(const ToolCommands &commands, const std::string &link)
{
    if (!hasScheme(link, "magnet:"))
        return false;
    return startDetached({commands.xdgOpen, charset::gbkToUtf8(link)});
}

bool startPlayerWith(const ToolCommands &commands, const std::string &link)
{
    if (!hasScheme(link, "magnet:"))
        return false;
    const std::string program = playerPath(commands);
    if (program.empty())
        return false;
    return startDetached({program, charset::gbkToUtf8(link)});
}

bool openInBrowser(const ToolCommands &commands, const std::string &address)
{
    if (!hasScheme(address, "http://") && !hasScheme(address, "https://"))
        return false;
    return startDetached({commands.xdgOpen, charset::gbkToUtf8(address)});
}

}  // namespace btseeker::tools
