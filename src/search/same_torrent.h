#pragma once
// Rows of one result page whose magnet links carry the same info hash: 40 hex digits
// in any case or the 32-character base32 form, compared as the same 20 bytes.

#include "search/result_store.h"
#include "torrent/magnet.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::search {

using InfoHash = torrent::InfoHashBytes;

// The info hash after "urn:btih:" (up to "&"), or nothing when it is neither form.
std::optional<InfoHash> infoHashOfLink(std::string_view link);

// Groups rows as they are added, in list order. Not thread-safe.
class SameTorrentGroups {
public:
    void clear();
    // Adds the next row; returns the index of its group's first row (its own when it
    // is the first or alone).
    int add(const SearchResult &result);
    int firstOf(int row) const;
    // True when the row is part of a group of two rows or more.
    bool grouped(int row) const;
    // The distinct source numbers of the row's group, ascending.
    std::vector<int> sourcesOf(int row) const;
    int rowCount() const { return int(m_first.size()); }

private:
    std::map<InfoHash, int> m_firstByHash;
    std::vector<int> m_first;                // per row
    std::vector<int> m_source;               // per row
    std::map<int, std::vector<int>> m_rows;  // first row -> rows of its group
};

// sameAs of each row: the index of its group's first row, for every row of a group of
// two or more (the first included); nothing for a row alone.
std::vector<std::optional<int>> sameAsOf(const std::vector<SearchResult> &results);

// The details box's last line for a group's first row, "\r\n\r\n同时收录于：来源 2、4"
// (the group's other sources), GBK; empty when no other source lists it.
std::string alsoListedLine(const std::vector<int> &sources, int ownSource);

}  // namespace btseeker::search
