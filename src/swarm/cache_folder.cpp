#include "swarm/cache_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>
#include <vector>

namespace btseeker::swarm {

namespace fs = std::filesystem;

namespace {

bool isTorrentFolderName(const std::string &name)
{
    return name.size() == 40 && std::all_of(name.begin(), name.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
           });
}

long long usage(const fs::path &folder)
{
    long long total = 0;
    std::error_code error;
    // Symbolic links are not followed: a torrent's folder cannot make the cache count
    // (or remove) anything outside it.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
            total += static_cast<long long>(info.st_blocks) * 512;
    }
    return total;
}

struct Entry {
    fs::path path;
    fs::file_time_type time;
    long long bytes = 0;
};

std::vector<Entry> torrentFolders(const fs::path &root)
{
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!isTorrentFolderName(it->path().filename().string()) || !it->is_directory(ignored)
            || it->is_symlink(ignored))
            continue;
        entries.push_back({it->path(), fs::last_write_time(it->path(), ignored), 0});
    }
    return entries;
}

}  // namespace

CacheFolder::CacheFolder(fs::path root, long long limitBytes)
    : m_root(std::move(root)), m_limitBytes(limitBytes)
{
}

bool CacheFolder::prepare(const std::string &infoHash, const std::set<std::string> &keep,
                          std::string &reason)
{
    std::error_code error;
    const fs::path folder = folderOf(infoHash);
    fs::create_directories(folder, error);
    if (error) {
        reason = "cannot make the cache folder " + folder.string() + ": " + error.message();
        return false;
    }
    fs::last_write_time(folder, fs::file_time_type::clock::now(), error);
    std::set<std::string> kept = keep;
    kept.insert(infoHash);
    trim(kept);
    return true;
}

void CacheFolder::trim(const std::set<std::string> &keep)
{
    std::vector<Entry> entries = torrentFolders(m_root);
    long long total = 0;
    for (Entry &entry : entries)
        total += entry.bytes = usage(entry.path);
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.time < b.time; });
    for (const Entry &entry : entries) {
        if (total <= m_limitBytes)
            break;
        if (keep.count(entry.path.filename().string()))
            continue;
        std::error_code ignored;
        fs::remove_all(entry.path, ignored);
        total -= entry.bytes;
    }
}

void CacheFolder::empty()
{
    for (const Entry &entry : torrentFolders(m_root)) {
        std::error_code ignored;
        fs::remove_all(entry.path, ignored);
    }
}

long long CacheFolder::bytesOnDisk() const
{
    long long total = 0;
    for (const Entry &entry : torrentFolders(m_root))
        total += usage(entry.path);
    return total;
}

bool staysInside(const fs::path &folder, const fs::path &path)
{
    const fs::path base = folder.lexically_normal();
    const fs::path normal = (base / path).lexically_normal();
    const fs::path relative = normal.lexically_relative(base);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace btseeker::swarm
