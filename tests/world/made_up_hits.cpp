#include "made_up_hits.h"

#include <array>
#include <cstdio>

namespace btseeker::world {

namespace {

struct Kind {
    const char* tail;       // after the keyword and the number
    const char* extension;  // of the main file
};

constexpr std::array<Kind, 6> kKinds = {{
    {"1080p WEB-DL", "mkv"},
    {"4K HDR 国语中字", "mp4"},
    {"BluRay 720p", "mkv"},
    {"原声大碟 FLAC", "rar"},
    {"高清合集", "zip"},
    {"DVDRip 双语字幕", "avi"},
}};

std::string sizeText(int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d GB", 1 + n % 7, (n * 37) % 100);
    return text;
}

std::string dateText(int year, int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, 1 + n % 12, 1 + (n * 11) % 28);
    return text;
}

}  // namespace

bool madeUpHitInSource(int n, int source)
{
    switch (source) {
    case 1: return n % 2 == 1 || n % 5 == 0;
    case 2: return n % 3 == 0;
    case 3: return n % 4 == 1;
    case 4: return n % 5 == 2 || n % 12 == 0;
    default: return false;
    }
}

std::vector<CatalogueEntry> madeUpHits(const std::string& keyword, size_t firstOrder)
{
    std::vector<CatalogueEntry> hits;
    for (int n = 1; n <= kMadeUpTorrents; ++n) {
        const Kind& kind = kKinds[size_t(n) % kKinds.size()];
        CatalogueEntry entry;
        entry.name = keyword + " " + std::to_string(2010 + n % 15) + " " + kind.tail + " " +
                     std::to_string(n) + "." + kind.extension;
        entry.size = sizeText(n);
        entry.created = dateText(2012 + n % 12, n);
        entry.lastSeen = dateText(2024, n);
        entry.heat = 100 + (n * 7919) % 5000;
        entry.files = {{entry.name, entry.size},
                       {keyword + " " + std::to_string(n) + " sample.mp4", "52.4 MB"}};
        if (n % 3 == 0) entry.files.push_back({"readme.txt", "1 KB"});
        entry.hash = sha1Hex("made up\n" + keyword + "\n" + std::to_string(n));
        for (int source = 1; source <= 4; ++source)
            entry.inSource[size_t(source - 1)] = madeUpHitInSource(n, source);
        entry.order = firstOrder + size_t(n - 1);
        hits.push_back(std::move(entry));
    }
    return hits;
}

const std::vector<CatalogueEntry>* MadeUpHitStore::hitsFor(const std::string& keyword,
                                                           size_t firstOrder)
{
    std::lock_guard lock(m_mutex);
    auto found = m_hits.find(keyword);
    if (found != m_hits.end()) return found->second.get();
    if (m_hits.size() >= kKeywords) return nullptr;
    auto hits = std::make_unique<const std::vector<CatalogueEntry>>(madeUpHits(keyword, firstOrder));
    for (const auto& entry : *hits) m_byHash.emplace(entry.hash, &entry);
    return m_hits.emplace(keyword, std::move(hits)).first->second.get();
}

const CatalogueEntry* MadeUpHitStore::findByHash(const std::string& lowerHash)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_byHash.find(lowerHash);
    return found == m_byHash.end() ? nullptr : found->second;
}

}  // namespace btseeker::world
