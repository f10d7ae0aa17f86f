#pragma once
// The engine's run-time files (engine configuration, key bindings, logo, marker) travel
// inside the executable as one stored ZIP archive and are unpacked on the first run.

#include <string>
#include <string_view>

namespace btseeker::playback {

// Written last into the archive: its presence means the engine files are complete.
inline constexpr std::string_view kEngineMarkerFile = "engine.marker";
inline constexpr std::string_view kEngineConfigFile = "mpv.conf";
inline constexpr std::string_view kEngineInputFile = "input.conf";
inline constexpr std::string_view kEngineLogoFile = "logo.png";

// The archive and the logo picture (a 128 x 128 PNG, also one of the archive's entries)
// compiled into the program.
std::string_view embeddedEngineArchive();
std::string_view embeddedEngineLogo();

// Unpacks every entry of the ZIP file at archivePath to the same relative path under
// targetFolder (created when missing; existing files are overwritten). Returns 1 on
// success, 0 on failure, -1 when an argument is empty or names no archive file / no
// folder. The entry names are all checked before anything is written: an absolute
// name, a ".." component, a backslash or a drive letter fails the whole archive.
int extractArchive(const std::string &archivePath, const std::string &targetFolder);

// True when the entry name stays inside the target folder (see extractArchive).
bool isSafeEntryName(std::string_view name);

struct EngineFolders {
    std::string programFolder;   // the folder of the executable
    std::string userDataFolder;  // $XDG_DATA_HOME/btseeker, else ~/.local/share/btseeker
};

EngineFolders defaultEngineFolders();

// Where the engine files live: the folder that already holds the marker (program folder
// first), else the program folder when it is writable, else the per-user data folder.
std::string chooseEngineFolder(const EngineFolders &folders);

struct EngineCheck {
    int result = 1;            // 1 ready, 0 unpacking failed, -1 bad argument
    bool unpacked = false;     // this call wrote the files
    std::string engineFolder;  // where the engine files are (or were to go)
    std::string text;          // GBK message box text and caption on failure, else empty
    std::string caption;
    bool ok() const { return result == 1; }
};

// The first-run engine check: nothing happens when the marker is present; otherwise the
// archive is written to a temporary file (mkstemp in the system temporary folder),
// extracted into the engine folder and the temporary file is removed in every case.
EngineCheck ensureEngineUnpacked(std::string_view archive, const EngineFolders &folders);

}  // namespace btseeker::playback
