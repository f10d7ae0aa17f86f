#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace btseeker::base {

namespace {

std::string because(const std::string &doing)
{
    return doing + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Read, not set and set back: umask() would change it for every thread meanwhile.
mode_t newFileMode()
{
    mode_t mask = 022;
    if (std::FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

}  // namespace

std::string replaceFileAtomically(const std::string &path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // weakly_canonical follows links, also one whose target does not exist yet.
    const bool link = fs::symlink_status(path, error).type() == fs::file_type::symlink;
    error.clear();  // a path that names nothing yet is fine
    const fs::path target = link ? fs::weakly_canonical(path, error) : fs::path(path);
    if (error)
        return "cannot follow the link " + path + ": " + error.message();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : newFileMode();

    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return because("cannot make a temporary file in " + folder.string());
    std::string failure;
    if (::fchmod(fd, mode) != 0)
        failure = because("cannot set the permissions of " + temporary);
    else if (!writeAll(fd, bytes))
        failure = because("cannot write " + temporary);
    else if (::fsync(fd) != 0)
        failure = because("cannot flush " + temporary);
    if (::close(fd) != 0 && failure.empty())
        failure = because("cannot write " + temporary);
    if (failure.empty() && std::rename(temporary.c_str(), target.c_str()) != 0)
        failure = because("cannot replace " + target.string());
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    // The rename itself is kept by flushing the folder.
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

}  // namespace btseeker::base
