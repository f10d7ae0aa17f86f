// Locating the engine folder and the first-run unpacking of the embedded archive.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "net/charset.h"
#include "playback/engine_archive.h"

namespace btseeker::playback {

namespace {

namespace fs = std::filesystem;

bool hasMarker(const std::string &folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / kEngineMarkerFile, error);
}

std::string nonEmptyEnv(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Writes the archive to a fresh temporary file; returns its path, or "" when the file
// could not be made or written completely.
std::string writeTemporaryArchive(std::string_view archive)
{
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    if (error) {
        folder = "/tmp";
    }
    std::string path = (folder / "btseeker-engine-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    size_t done = 0;
    while (done < archive.size()) {
        const ssize_t wrote = ::write(fd, archive.data() + done, archive.size() - done);
        if (wrote <= 0) {
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    const bool closed = ::close(fd) == 0;
    if (done != archive.size() || !closed) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

}  // namespace

EngineFolders defaultEngineFolders()
{
    EngineFolders folders;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        folders.programFolder = exe.parent_path().string();
    }
    std::string dataHome = nonEmptyEnv("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        const std::string home = nonEmptyEnv("HOME");
        dataHome = home.empty() ? std::string() : home + "/.local/share";
    }
    if (!dataHome.empty()) {
        folders.userDataFolder = dataHome + "/btseeker";
    }
    return folders;
}

std::string chooseEngineFolder(const EngineFolders &folders)
{
    if (hasMarker(folders.programFolder)) {
        return folders.programFolder;
    }
    if (hasMarker(folders.userDataFolder)) {
        return folders.userDataFolder;
    }
    if (!folders.programFolder.empty() && ::access(folders.programFolder.c_str(), W_OK) == 0) {
        return folders.programFolder;
    }
    return folders.userDataFolder.empty() ? folders.programFolder : folders.userDataFolder;
}

EngineCheck ensureEngineUnpacked(std::string_view archive, const EngineFolders &folders)
{
    EngineCheck check;
    check.engineFolder = chooseEngineFolder(folders);
    if (hasMarker(check.engineFolder)) {
        return check;
    }
    if (archive.empty() || check.engineFolder.empty()) {
        check.result = -1;
    } else {
        const std::string temporary = writeTemporaryArchive(archive);
        check.result = temporary.empty() ? 0 : extractArchive(temporary, check.engineFolder);
        if (!temporary.empty()) {
            ::unlink(temporary.c_str());
        }
    }
    check.unpacked = check.result == 1;
    if (!check.ok()) {
        static const std::string text = charset::gbk("第一次运行初始化失败：请重试！");
        static const std::string badArgument = charset::gbk("参数错误");
        static const std::string failed = charset::gbk("初始化失败");
        check.text = text;
        check.caption = check.result == -1 ? badArgument : failed;
    }
    return check;
}

}  // namespace btseeker::playback
