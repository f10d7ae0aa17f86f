#pragma once
// One loaded .torrent file: its bytes and the top-level dictionary's keys and
// raw values (see bencode.h for the raw forms), as views into those bytes.
//
// The object holds the file's bytes (its own copy, or a read-only mapping of the file)
// and keeps one 32-bit end offset per top-level pair, nothing else: a pair takes at
// least two bytes of the file, so the index never outgrows twice the file. Copies
// have the same bytes (a mapping is shared); views handed out live as long as the
// object's bytes do (until the next load).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::base {
class MappedFile;
}

namespace btseeker::torrent {

// The one size limit for .torrent files, in the app and the command-line tool.
inline constexpr std::size_t kMaxTorrentBytes = 64 * 1024 * 1024;

class TorrentFile {
public:
    TorrentFile() = default;
    TorrentFile(const TorrentFile &other);
    TorrentFile(TorrentFile &&other) noexcept;
    TorrentFile &operator=(const TorrentFile &other);
    TorrentFile &operator=(TorrentFile &&other) noexcept;

    // Takes the bytes over and reads the top-level dictionary. False when it cannot
    // be read to its end; the pairs read before the fault are kept all the same.
    bool load(std::string fileBytes);
    // The same over a file's mapping, which the object then shares.
    bool load(std::shared_ptr<const base::MappedFile> mapping);

    std::string_view bytes() const { return m_bytes; }
    // Bytes of the top-level dictionary, "d" and "e" included; 0 when it failed.
    int parsedLength() const { return m_parsedLength; }

    // Top-level keys in file order, duplicates kept, each cut at its first zero byte;
    // the last key may have no value ("d4:infoe").
    std::size_t keyCount() const { return m_valueEnds.size() + (m_keyWithoutValue ? 1 : 0); }
    std::size_t valueCount() const { return m_valueEnds.size(); }
    std::string_view key(std::size_t index) const;
    std::string_view value(std::size_t index) const;

    // Copies of all keys and values, for callers that compare whole lists.
    std::vector<std::string> topKeys() const;
    std::vector<std::string> topValues() const;

    // SHA-1 of the encoded info dictionary ("d" + value of the first "info" key
    // + "e") as 40 upper-case hex digits; empty without an "info" value.
    std::string infoHash() const;

private:
    // Where the key element of pair index starts: right after the previous value.
    std::size_t keyStart(std::size_t index) const;
    std::string_view keyBytes(std::size_t index, std::size_t &valueStart) const;

    bool index();
    void rebind();

    std::string m_owned;
    std::shared_ptr<const base::MappedFile> m_mapping;
    std::string_view m_bytes;                // m_owned or the mapping's bytes
    std::vector<std::uint32_t> m_valueEnds;  // offset just past each pair's value
    bool m_keyWithoutValue = false;
    bool m_lastValueOpen = false;  // the last value is a container the data cut short
    int m_parsedLength = 0;
};

// How loadTorrentFile gets the bytes: read into the object's own buffer, or mapped,
// which saves a copy and fresh memory for a large file but leaves a file cut short
// meanwhile to SIGBUS (see base::guardMappedReads): for a short-lived tool.
enum class TorrentReading { Read, Map };

// The whole file at path as a torrent, within kMaxTorrentBytes. False with the reason
// in words when the file cannot be read (a torrent that does not parse is still
// loaded: its info hash tells).
bool loadTorrentFile(const std::string &path, TorrentFile &torrent, std::string &reason,
                     TorrentReading reading = TorrentReading::Read);

}  // namespace btseeker::torrent
