#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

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

// Whatever write gives goes to a temporary file in target's folder that is then
// renamed to target.
std::string replaceWith(const std::filesystem::path &target, mode_t mode,
                        const std::function<std::string(int fd, const std::string &temporary)> &write)
{
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return because("cannot make a temporary file in " + folder.string());
    std::string failure;
    if (::fchmod(fd, mode) != 0)
        failure = because("cannot set the permissions of " + temporary);
    if (failure.empty())
        failure = write(fd, temporary);
    if (failure.empty() && ::fsync(fd) != 0)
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

// The mode of the file at path when there is one (not through a link), else a new file's.
mode_t modeFor(const std::filesystem::path &path)
{
    struct stat old {};
    return ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777
                                                                       : newFileMode();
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
    return replaceWith(target, modeFor(target), [&](int fd, const std::string &temporary) {
        return writeAll(fd, bytes) ? std::string() : because("cannot write " + temporary);
    });
}

std::string copyFileAtomically(const std::string &source, const std::string &path,
                               const std::atomic<bool> *cancel)
{
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return because("cannot open " + source);
    struct stat info {};
    if (::fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(from);
        return "cannot copy " + source + ": not a regular file";
    }
    const std::string failure = replaceWith(path, modeFor(path), [&](int fd, const std::string &temporary) {
        // In steps, so that a cancel is seen within one of them.
        constexpr std::size_t kStep = 8 * 1024 * 1024;
        bool kernelCopy = true;
        std::string buffer;
        for (off_t done = 0; done < info.st_size;) {
            if (cancel && *cancel)
                return std::string("cancelled");
            const auto wanted = static_cast<std::size_t>(std::min<off_t>(kStep, info.st_size - done));
            ssize_t copied = -1;
            if (kernelCopy) {
                copied = ::copy_file_range(from, nullptr, fd, nullptr, wanted, 0);
                if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL
                                   || errno == EOPNOTSUPP)) {
                    kernelCopy = false;  // across file systems, or one that cannot: read and write
                    continue;
                }
            } else {
                buffer.resize(wanted);
                copied = ::read(from, buffer.data(), wanted);
                if (copied > 0 && !writeAll(fd, {buffer.data(), static_cast<std::size_t>(copied)}))
                    return because("cannot write " + temporary);
            }
            if (copied < 0 && errno == EINTR)
                continue;
            if (copied < 0)
                return because("cannot copy " + source + " to " + temporary);
            if (copied == 0)
                return "cannot copy " + source + ": it became shorter while it was copied";
            done += copied;
        }
        return std::string();
    });
    ::close(from);
    return failure;
}

}  // namespace btseeker::base
