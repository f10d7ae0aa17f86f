#include "search/same_torrent.h"

#include "net/charset.h"
#include "net/text.h"

#include <algorithm>

namespace btseeker::search {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int base32Value(char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '2' && c <= '7')
        return c - '2' + 26;
    return -1;
}

std::optional<InfoHash> fromHex(std::string_view digits)
{
    InfoHash hash{};
    for (std::size_t i = 0; i < hash.size(); ++i) {
        const int high = hexValue(digits[2 * i]);
        const int low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        hash[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return hash;
}

std::optional<InfoHash> fromBase32(std::string_view digits)
{
    InfoHash hash{};
    unsigned buffer = 0;
    int bits = 0;
    std::size_t out = 0;
    for (const char c : digits) {
        const int value = base32Value(c);
        if (value < 0)
            return std::nullopt;
        buffer = (buffer << 5) | unsigned(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            hash[out++] = static_cast<unsigned char>(buffer >> bits);
            buffer &= (1u << bits) - 1;
        }
    }
    return hash;  // 32 digits are exactly 160 bits
}

}  // namespace

std::optional<InfoHash> infoHashOfLink(std::string_view link)
{
    const std::string lower = text::toLower(std::string(link));
    const std::size_t at = lower.find("urn:btih:");
    if (at == std::string::npos)
        return std::nullopt;
    std::string_view hash = link.substr(at + 9);
    hash = hash.substr(0, hash.find('&'));
    if (hash.size() == 40)
        return fromHex(hash);
    if (hash.size() == 32)
        return fromBase32(hash);
    return std::nullopt;
}

void SameTorrentGroups::clear()
{
    m_firstByHash.clear();
    m_first.clear();
    m_source.clear();
    m_rows.clear();
}

int SameTorrentGroups::add(const SearchResult &result)
{
    const int row = int(m_first.size());
    int first = row;
    if (const auto hash = infoHashOfLink(result.link))
        first = m_firstByHash.try_emplace(*hash, row).first->second;
    m_first.push_back(first);
    m_source.push_back(result.source);
    m_rows[first].push_back(row);
    return first;
}

int SameTorrentGroups::firstOf(int row) const
{
    return row >= 0 && row < rowCount() ? m_first[std::size_t(row)] : -1;
}

bool SameTorrentGroups::grouped(int row) const
{
    const auto rows = m_rows.find(firstOf(row));
    return rows != m_rows.end() && rows->second.size() > 1;
}

std::vector<int> SameTorrentGroups::sourcesOf(int row) const
{
    std::vector<int> sources;
    const auto rows = m_rows.find(firstOf(row));
    if (rows == m_rows.end())
        return sources;
    for (const int member : rows->second)
        sources.push_back(m_source[std::size_t(member)]);
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    return sources;
}

std::vector<std::optional<int>> sameAsOf(const std::vector<SearchResult> &results)
{
    SameTorrentGroups groups;
    for (const SearchResult &result : results)
        groups.add(result);
    std::vector<std::optional<int>> sameAs;
    for (int row = 0; row < groups.rowCount(); ++row) {
        sameAs.push_back(groups.grouped(row) ? std::optional<int>(groups.firstOf(row))
                                             : std::nullopt);
    }
    return sameAs;
}

std::string alsoListedLine(const std::vector<int> &sources, int ownSource)
{
    static const std::string label = charset::gbk("\r\n\r\n同时收录于：来源 ");
    static const std::string separator = charset::gbk("、");
    std::string line;
    for (const int source : sources) {
        if (source == ownSource)
            continue;
        line += (line.empty() ? label : separator) + std::to_string(source);
    }
    return line;
}

}  // namespace btseeker::search
