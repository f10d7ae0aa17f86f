#include "tools/desktop_tools.h"

#include "net/charset.h"
#include "net/text.h"
#include "tools/child_process.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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

std::string environmentOr(const char *name, const std::string &fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// The folders whose applications/ sub-folder holds desktop files, most important first.
std::vector<std::filesystem::path> dataFolders()
{
    const char *home = std::getenv("HOME");
    std::vector<std::filesystem::path> folders{
        environmentOr("XDG_DATA_HOME", home ? std::string(home) + "/.local/share" : std::string())};
    std::istringstream rest(environmentOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string folder; std::getline(rest, folder, ':');)
        folders.emplace_back(folder);
    return folders;
}

// The program of the first Exec line of the desktop file ("" when there is none).
// Desktop files are small; only their first 64 KiB are read.
std::string execProgram(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::string line;
    for (std::size_t read = 0; read < 65536 && std::getline(in, line); read += line.size() + 1) {
        if (!line.starts_with("Exec="))
            continue;
        std::string command = trimWhiteSpace(line.substr(5));
        if (command.starts_with('"'))
            return command.substr(1, command.find('"', 1) - 1);
        return command.substr(0, command.find_first_of(" \t"));
    }
    return {};
}

// The player's path; empty when it is not found or is this program.
std::string playerPath(const ToolCommands &commands)
{
    const std::string path =
        commands.searchPath.empty() ? currentSearchPath() : commands.searchPath;
    std::string program = findExecutable(commands.playerCommand, path);
    if (std::filesystem::path(program).filename() == commands.ownProgramName)
        return {};
    return program;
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

bool isOwnDesktopEntry(const ToolCommands &commands, const std::string &handler)
{
    if (handler.empty() || handler.find('/') != std::string::npos)
        return false;
    if (handler == commands.ownDesktopEntry)
        return true;
    for (const std::filesystem::path &folder : dataFolders()) {
        const std::filesystem::path file = folder / "applications" / handler;
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_regular_file(file, error))
            continue;
        // The first file found is the one the desktop uses.
        return std::filesystem::path(execProgram(file)).filename() == commands.ownProgramName;
    }
    return false;
}

bool isThunderInstalled(const ToolCommands &commands)
{
    const std::string handler = magnetHandler(commands);
    return !handler.empty() && text::startsWith(handler, commands.magnetHandlerPrefix)
           && !isOwnDesktopEntry(commands, handler);
}

bool isPlayerInstalled(const ToolCommands &commands) { return !playerPath(commands).empty(); }

bool openWithMagnetHandler(const ToolCommands &commands, const std::string &link)
{
    if (!hasScheme(link, "magnet:") || isOwnDesktopEntry(commands, magnetHandler(commands)))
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
