#include "search/same_torrent.h"

#include "net/charset.h"
#include "net/text.h"
#include "torrent/magnet.h"

#include <algorithm>

namespace btseeker::search {

std::optional<InfoHash> infoHashOfLink(std::string_view link)
{
    const std::string lower = text::toLower(std::string(link));
    const std::size_t at = lower.find("urn:btih:");
    if (at == std::string::npos)
        return std::nullopt;
    std::string_view hash = link.substr(at + 9);
    return torrent::decodeInfoHash(hash.substr(0, hash.find('&')));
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
