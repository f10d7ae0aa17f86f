#include "tools/desktop_tools.h"

#include "base/capped_file.h"
#include "net/charset.h"
#include "net/text.h"
#include "tools/child_process.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// The file of a desktop-file id in one data folder's applications/ sub-folder: the id
// is the file's path below it with each "/" written as "-", so "vendor-app.desktop" may
// be applications/vendor/app.desktop. Every split of the id at its "-" is tried (the
// first eight of them), then the id as a file name in each sub-folder; "" when none
// names a regular file.
std::filesystem::path desktopFileOf(const std::filesystem::path &applications,
                                    const std::string &id)
{
    std::vector<std::size_t> dashes;
    for (std::size_t i = id.find('-'); i != std::string::npos && dashes.size() < 8;
         i = id.find('-', i + 1))
        dashes.push_back(i);
    for (unsigned split = 0; split < (1u << dashes.size()); ++split) {
        std::string relative = id;
        for (std::size_t d = 0; d < dashes.size(); ++d)
            if (split & (1u << d))
                relative[dashes[d]] = '/';
        const std::filesystem::path file = applications / relative;
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            return file;
    }
    // xdg-mime names a default found in a vendor folder by its file name alone.
    std::error_code error;
    std::filesystem::directory_iterator folders(applications, error);
    for (int seen = 0; !error && folders != std::filesystem::directory_iterator() && seen < 64;
         folders.increment(error), ++seen) {
        const std::filesystem::path file = folders->path() / id;
        std::error_code fileError;
        if (folders->is_directory(fileError) && std::filesystem::is_regular_file(file, fileError))
            return file;
    }
    return {};
}

// The program the Exec key of the file's [Desktop Entry] group starts ("" when there
// is none), read with GLib's key-file and shell rules as the desktop reads it; an
// "env" in front, with its options and NAME=VALUE settings, is looked through.
std::string execProgram(const std::filesystem::path &file)
{
    // Desktop files are small: a larger one, or no regular file, is not read.
    const base::FileBytes bytes = base::readCappedFile(file.string(), 256 * 1024);
    if (!bytes.ok())
        return {};
    GKeyFile *keys = g_key_file_new();
    gchar *exec = nullptr;
    if (g_key_file_load_from_data(keys, bytes.bytes.data(), bytes.bytes.size(),
                                  G_KEY_FILE_NONE, nullptr))
        exec = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP,
                                     G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    g_key_file_free(keys);
    std::vector<std::string> words;
    gchar **argv = nullptr;
    if (exec != nullptr && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
        for (gchar **word = argv; *word != nullptr; ++word)
            words.emplace_back(*word);
    }
    g_strfreev(argv);
    g_free(exec);

    std::size_t program = 0;
    if (!words.empty() && std::filesystem::path(words[0]).filename() == "env") {
        for (program = 1; program < words.size(); ++program) {
            const std::string &word = words[program];
            if (word == "-u" || word == "-C" || word == "--unset" || word == "--chdir")
                ++program;  // and its value
            else if (word == "--")
                continue;
            else if (!word.starts_with('-') && word.find('=') == std::string::npos)
                break;
        }
    }
    return program < words.size() ? words[program] : std::string();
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
    for (const std::string &own : commands.ownDesktopEntries)
        if (handler == own)
            return true;
    for (const std::filesystem::path &folder : dataFolders()) {
        if (folder.empty())
            continue;
        const std::filesystem::path file = desktopFileOf(folder / "applications", handler);
        if (file.empty())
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
