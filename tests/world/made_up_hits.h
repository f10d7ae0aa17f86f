// Plausible hits for any keyword, so that a first search for any word finds full pages.
#pragma once

#include "catalogue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace btseeker::world {

// How many made-up hits a keyword gets: one full page of source 1.
inline constexpr int kMadeUpHits = 60;

// kMadeUpHits entries whose names hold the keyword, with sizes, dates and files, the same
// for the same keyword every time. Their order fields follow the catalogue's.
std::vector<CatalogueEntry> madeUpHits(const std::string& keyword, size_t firstOrder);

// Made-up hits per keyword, kept for the world's life so that pointers to them stay valid;
// past kKeywords keywords no more are made. Safe to use from several threads.
class MadeUpHitStore {
public:
    static constexpr size_t kKeywords = 512;
    // The keyword's hits, or null when the store is full.
    const std::vector<CatalogueEntry>* hitsFor(const std::string& keyword, size_t firstOrder);

private:
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<const std::vector<CatalogueEntry>>> m_hits;
};

}  // namespace btseeker::world
