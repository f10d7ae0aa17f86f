// The sample torrents the world's search sites index, loaded from catalogue.json.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace btseeker::world {

struct TorrentFileEntry {
    std::string name;  // UTF-8
    std::string size;  // as the sites show it, e.g. "1.37 GB"
};

struct CatalogueEntry {
    std::string name;  // UTF-8
    std::string hash;  // 40 lower-case hex digits
    std::string size;
    std::string created;   // "2016-05-01"
    std::string lastSeen;  // "2024-03-02"
    long long heat = 0;
    std::vector<TorrentFileEntry> files;
    std::string sample;  // which sample the stream service plays: "" or "tracks"
    std::array<bool, 4> inSource{true, true, true, true};
    size_t order = 0;  // position in the catalogue
};

class MadeUpHitStore;

class Catalogue {
public:
    // Reads the JSON document; on failure returns nothing and says why in `error`.
    static std::optional<Catalogue> fromJson(const std::string& json, std::string& error);
    static std::optional<Catalogue> load(const std::string& path, std::string& error);

    const std::vector<CatalogueEntry>& entries() const { return m_entries; }
    // A copy with every entry passed through `change`; order and page sizes stay.
    Catalogue changed(const std::function<void(CatalogueEntry&)>& change) const;
    // Hits a site shows on one result page (source 1 to 4).
    int perPage(int source) const { return m_perPage.at(source - 1); }

    // Entries of the source's index whose names hold every word of the keyword, ignoring
    // ASCII letter case, in the order that site lists them. An empty keyword finds nothing.
    // With made-up hits on, every other keyword also finds the site's share of them, after
    // the catalogue's and in the same order.
    std::vector<const CatalogueEntry*> search(int source, const std::string& keyword) const;
    // Copies share the made-up hits.
    void makeUpHitsForAnyKeyword();
    // The entry with this 40-digit hash, letter case ignored, made-up hits included once a
    // search has made them; null when there is none.
    const CatalogueEntry* findByHash(const std::string& hash) const;

private:
    std::vector<CatalogueEntry> m_entries;
    std::shared_ptr<MadeUpHitStore> m_madeUp;  // null: catalogue hits only
    std::array<int, 4> m_perPage{10, 10, 10, 10};
};

// The keyword's words: split at ASCII spaces, empty pieces dropped.
std::vector<std::string> keywordWords(const std::string& keyword);
// Position of `needle` in `haystack` from `from`, ignoring ASCII letter case; npos if none.
size_t findIgnoringCase(const std::string& haystack, const std::string& needle, size_t from = 0);
// Lower-case hex SHA-1 of the bytes.
std::string sha1Hex(const std::string& bytes);

}  // namespace btseeker::world
