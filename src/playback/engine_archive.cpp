#include "playback/engine_archive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace btseeker::playback {

namespace {

namespace fs = std::filesystem;

struct UnzipCloser {
    void operator()(void *zip) const { unzClose(zip); }
};
using UnzipFile = std::unique_ptr<void, UnzipCloser>;

struct FdCloser {
    int fd = -1;
    explicit FdCloser(int value) : fd(value) {}
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;
    ~FdCloser()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

struct ArchiveEntry {
    std::string name;
    bool isFolder = false;
};

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads the names of all entries from the central directory; false on a damaged archive
// or a name that would leave the target folder.
bool listEntries(unzFile zip, std::vector<ArchiveEntry> &entries)
{
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        std::array<char, 4096> name{};
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size() - 1, nullptr, 0, nullptr,
                                    0)
                != UNZ_OK
            || info.size_filename >= name.size() - 1) {
            return false;
        }
        std::string entryName(name.data(), info.size_filename);
        if (!isSafeEntryName(entryName)) {
            return false;
        }
        const bool isFolder = entryName.back() == '/';
        entries.push_back({std::move(entryName), isFolder});
        status = unzGoToNextFile(zip);
    }
    return status == UNZ_END_OF_LIST_OF_FILE && !entries.empty();
}

bool writeCurrentEntry(unzFile zip, const fs::path &target)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    // O_NOFOLLOW: a symbolic link planted at an entry's place is not written through.
    FdCloser out(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    bool ok = out.fd >= 0;
    std::array<char, 64 * 1024> buffer{};
    while (ok) {
        const int got = unzReadCurrentFile(zip, buffer.data(), buffer.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (int done = 0; ok && done < got;) {
            const ssize_t wrote = ::write(out.fd, buffer.data() + done, got - done);
            ok = wrote > 0;
            done += ok ? static_cast<int>(wrote) : 0;
        }
    }
    // unzCloseCurrentFile checks the entry's CRC once the whole entry has been read.
    const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
    return ok && crcOk;
}

}  // namespace

bool isSafeEntryName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos
        || name.find('\0') != std::string_view::npos) {
        return false;
    }
    if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

int extractArchive(const std::string &archivePath, const std::string &targetFolder)
{
    std::error_code error;
    if (archivePath.empty() || targetFolder.empty() || !fs::is_regular_file(archivePath, error)) {
        return -1;
    }
    if (fs::exists(targetFolder, error) && !fs::is_directory(targetFolder, error)) {
        return -1;
    }
    UnzipFile zip(unzOpen64(archivePath.c_str()));
    if (!zip) {
        return 0;
    }
    std::vector<ArchiveEntry> entries;
    if (!listEntries(zip.get(), entries)) {
        return 0;
    }
    const fs::path root(targetFolder);
    fs::create_directories(root, error);
    if (!fs::is_directory(root, error)) {
        return 0;
    }
    size_t index = 0;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK && index < entries.size();
         status = unzGoToNextFile(zip.get()), ++index) {
        const fs::path target = root / entries[index].name;
        if (entries[index].isFolder) {
            fs::create_directories(target, error);
            if (!fs::is_directory(target, error)) {
                return 0;
            }
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        if (!writeCurrentEntry(zip.get(), target)) {
            return 0;
        }
    }
    return index == entries.size() ? 1 : 0;
}

}  // namespace btseeker::playback
