// Plausible hits for any keyword, so that a first search for any word finds full pages.
#pragma once

#include "catalogue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace btseeker::world {

// How many made-up torrents a keyword gets; each site lists its own share of them.
inline constexpr int kMadeUpTorrents = 120;

// Whether the site (1 to 4) lists the keyword's made-up torrent number n (1-based): the
// large source 1 lists more than a full page of its own, each other site a mix of its own
// in which some torrents are also on other sites, as on the real sites.
bool madeUpHitInSource(int n, int source);

// kMadeUpTorrents entries whose names hold the keyword, with sizes, dates and files, the
// same for the same keyword every time; the streams play their video files. Their order
// fields follow the catalogue's.
std::vector<CatalogueEntry> madeUpHits(const std::string& keyword, size_t firstOrder);

// Made-up hits per keyword, kept for the world's life so that pointers to them stay valid;
// past kKeywords keywords no more are made. The online-play services find them by hash
// once a search has made them. Safe to use from several threads.
class MadeUpHitStore {
public:
    static constexpr size_t kKeywords = 512;
    // The keyword's hits, or null when the store is full.
    const std::vector<CatalogueEntry>* hitsFor(const std::string& keyword, size_t firstOrder);
    // The made-up entry with this hash (lower-case hex), or null.
    const CatalogueEntry* findByHash(const std::string& lowerHash);

private:
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<const std::vector<CatalogueEntry>>> m_hits;
    std::map<std::string, const CatalogueEntry*, std::less<>> m_byHash;
};

}  // namespace btseeker::world
