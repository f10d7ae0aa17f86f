#pragma once
// The outside download manager and player on a freedesktop system.
//
// The download manager counts as installed when the desktop has a handler for
// magnet links (xdg-mime query default x-scheme-handler/magnet) whose desktop
// file name begins with the configured prefix; links reach it through xdg-open.
// The player counts as installed when its command is found on PATH; it is started
// with the link as its only argument. No shell is involved anywhere.
//
// Once this program is installed it may itself be the desktop's magnet handler: that
// handler is no download manager, and no link is handed to it; nor is this program
// ever taken as the player.

#include "config/settings.h"
#include "product_info.h"

#include <chrono>
#include <string>
#include <vector>

namespace btseeker::tools {

struct ToolCommands {
    std::string xdgMime = "xdg-mime";
    std::string xdgOpen = "xdg-open";
    std::string magnetHandlerPrefix;  // empty: any magnet handler counts
    std::string playerCommand;        // program name on PATH, or a path holding "/"
    std::string searchPath;           // for playerCommand; empty: this process's PATH
    std::chrono::milliseconds queryTimeout{5000};
    // This program's desktop-file ids (as installed, and the shorter name of earlier
    // packages) and executable name.
    std::vector<std::string> ownDesktopEntries{std::string(product::desktopEntryName),
                                               std::string(product::executableName) + ".desktop"};
    std::string ownProgramName{product::executableName};
};

ToolCommands toolCommandsFrom(const config::Settings &settings);

// The desktop file of the magnet-link handler ("" when none or on any failure),
// surrounding white space removed.
std::string magnetHandler(const ToolCommands &commands);

// True when the desktop-file id `handler` is this program: it is one of
// ownDesktopEntries, or the Exec key of the [Desktop Entry] group of the file with that
// id in the XDG data folders ($XDG_DATA_HOME, else ~/.local/share, then $XDG_DATA_DIRS,
// else /usr/local/share:/usr/share; "vendor-x.desktop" may be applications/vendor/x.desktop)
// starts ownProgramName (by itself, as a path's last part, or behind "env" and its
// settings).
bool isOwnDesktopEntry(const ToolCommands &commands, const std::string &handler);

bool isThunderInstalled(const ToolCommands &commands);
bool isPlayerInstalled(const ToolCommands &commands);

// Hand-offs of a result's link (GBK application text; passed on as UTF-8). Only
// links beginning with "magnet:" (any case) are handed over, and no magnet link goes
// to xdg-open while this program is the magnet handler. True when the program was
// started; what it does with the link is not watched.
bool openWithMagnetHandler(const ToolCommands &commands, const std::string &link);
bool startPlayerWith(const ToolCommands &commands, const std::string &link);

// Opens an http:// or https:// address (GBK text, passed on as UTF-8; a settings
// value or a download address) in the default browser through xdg-open. Other
// addresses are refused. True when xdg-open was started.
bool openInBrowser(const ToolCommands &commands, const std::string &address);

}  // namespace btseeker::tools
