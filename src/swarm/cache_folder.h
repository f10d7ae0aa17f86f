#pragma once
// The cache folder: one folder per torrent, named by its 40-digit upper-case info hash.
// Only folders of that shape are ever counted or removed, so a cache folder pointed at
// a folder with other things in it loses nothing else.

#include <filesystem>
#include <set>
#include <string>

namespace btseeker::swarm {

class CacheFolder {
public:
    CacheFolder(std::filesystem::path root, long long limitBytes);

    const std::filesystem::path &root() const { return m_root; }

    // Creates the torrent's folder (and the root) and marks it as the newest; the
    // oldest other torrents not in keep are removed until the cache fits its limit.
    // False with the reason when the folder cannot be made.
    bool prepare(const std::string &infoHash, const std::set<std::string> &keep,
                 std::string &reason);

    // Removes torrents' folders, oldest first, until the bytes on disk fit the limit.
    void trim(const std::set<std::string> &keep);

    // Removes every torrent's folder.
    void empty();

    // Bytes the torrents' folders take on disk (sparse files count what they hold).
    long long bytesOnDisk() const;

    std::filesystem::path folderOf(const std::string &infoHash) const { return m_root / infoHash; }

private:
    std::filesystem::path m_root;
    long long m_limitBytes;
};

// True when path, made absolute and normal, lies strictly inside folder.
bool staysInside(const std::filesystem::path &folder, const std::filesystem::path &path);

}  // namespace btseeker::swarm
