#include "torrent/torrent_file.h"

#include "base/capped_file.h"
#include "base/mapped_file.h"
#include "torrent/bencode.h"
#include "torrent/digest.h"

namespace btseeker::torrent {

namespace {

std::string_view cutAtZero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

TorrentFile::TorrentFile(const TorrentFile &other) { *this = other; }

TorrentFile::TorrentFile(TorrentFile &&other) noexcept { *this = std::move(other); }

TorrentFile &TorrentFile::operator=(const TorrentFile &other)
{
    if (this != &other) {
        m_owned = other.m_owned;
        m_mapping = other.m_mapping;
        m_valueEnds = other.m_valueEnds;
        m_keyWithoutValue = other.m_keyWithoutValue;
        m_lastValueOpen = other.m_lastValueOpen;
        m_parsedLength = other.m_parsedLength;
        rebind();
    }
    return *this;
}

TorrentFile &TorrentFile::operator=(TorrentFile &&other) noexcept
{
    if (this != &other) {
        m_owned = std::move(other.m_owned);
        m_mapping = std::move(other.m_mapping);
        m_valueEnds = std::move(other.m_valueEnds);
        m_keyWithoutValue = other.m_keyWithoutValue;
        m_lastValueOpen = other.m_lastValueOpen;
        m_parsedLength = other.m_parsedLength;
        rebind();
        other.load(std::string());
    }
    return *this;
}

// A moved or copied string may have moved its bytes (a short one lives inside it).
void TorrentFile::rebind() { m_bytes = m_mapping ? m_mapping->bytes() : std::string_view(m_owned); }

bool TorrentFile::load(std::string fileBytes)
{
    m_mapping.reset();
    m_owned = std::move(fileBytes);
    rebind();
    return index();
}

bool TorrentFile::load(std::shared_ptr<const base::MappedFile> mapping)
{
    m_owned.clear();
    m_owned.shrink_to_fit();
    m_mapping = std::move(mapping);
    rebind();
    return index();
}

bool TorrentFile::index()
{
    DictionaryIndex index;
    const bool ok = indexDictionary(m_bytes, index, m_parsedLength);
    m_valueEnds = std::move(index.valueEnds);
    m_keyWithoutValue = index.keyWithoutValue;
    m_lastValueOpen = index.lastValueOpen;
    if (!ok)
        m_parsedLength = 0;
    return ok;
}

std::size_t TorrentFile::keyStart(std::size_t index) const
{
    return index == 0 ? 1 : m_valueEnds[index - 1];
}

// The key's bytes (not yet cut at zero) and where its value starts. The reader
// accepted this key already, so its length text is well formed.
std::string_view TorrentFile::keyBytes(std::size_t index, std::size_t &valueStart) const
{
    const std::string_view element = m_bytes.substr(keyStart(index));
    const std::size_t colon = element.find(':');
    std::size_t length = 0;
    for (std::size_t i = 0; i < colon && element[i] >= '0' && element[i] <= '9'; ++i)
        length = length * 10 + static_cast<std::size_t>(element[i] - '0');
    valueStart = keyStart(index) + colon + 1 + length;
    return element.substr(colon + 1, length);
}

std::string_view TorrentFile::key(std::size_t index) const
{
    if (index >= keyCount())
        return {};
    std::size_t valueStart = 0;
    return cutAtZero(keyBytes(index, valueStart));
}

std::string_view TorrentFile::value(std::size_t index) const
{
    if (index >= valueCount())
        return {};
    std::size_t start = 0;
    keyBytes(index, start);
    const std::string_view element = m_bytes.substr(start, m_valueEnds[index] - start);
    switch (classifyNext(element)) {
    case ElementKind::String: {
        const std::size_t colon = element.find(':');
        return cutAtZero(element.substr(colon + 1));
    }
    case ElementKind::Integer:
        return element.substr(1, element.size() - 2);
    default: {
        const bool open = m_lastValueOpen && index + 1 == valueCount();
        return element.substr(1, element.size() - (open ? 1 : 2));
    }
    }
}

std::vector<std::string> TorrentFile::topKeys() const
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < keyCount(); ++i)
        keys.emplace_back(key(i));
    return keys;
}

std::vector<std::string> TorrentFile::topValues() const
{
    std::vector<std::string> values;
    for (std::size_t i = 0; i < valueCount(); ++i)
        values.emplace_back(value(i));
    return values;
}

std::string TorrentFile::infoHash() const
{
    for (std::size_t i = 0; i < keyCount(); ++i) {
        if (key(i) != "info")
            continue;
        // The last key may have no value ("d4:infoe" or a fault after the key).
        if (i >= valueCount())
            return {};
        return digestHex({"d", value(i), "e"});
    }
    return {};
}

bool loadTorrentFile(const std::string &path, TorrentFile &torrent, std::string &reason,
                     TorrentReading reading)
{
    if (reading == TorrentReading::Map) {
        std::shared_ptr<const base::MappedFile> mapping =
            base::MappedFile::open(path, kMaxTorrentBytes, reason);
        if (!mapping) {
            torrent.load(std::string());
            return false;
        }
        torrent.load(std::move(mapping));
        return true;
    }
    base::FileBytes file = base::readCappedFile(path, kMaxTorrentBytes);
    if (!file.ok()) {
        reason = std::move(file.failure);
        torrent.load(std::string());
        return false;
    }
    torrent.load(std::move(file.bytes));
    return true;
}

}  // namespace btseeker::torrent
