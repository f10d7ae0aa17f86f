#include "catalogue.h"

#include "made_up_hits.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace btseeker::world {
namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string numbered(const std::string& pattern, int n, int width)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, n);
    std::string out = pattern;
    const size_t at = out.find("{n}");
    if (at != std::string::npos) out.replace(at, 3, digits);
    return out;
}

// One entry object: name, size, created, lastSeen, heat, optional files [[name, size], ...],
// optional sources ("1234" = all four sites index it), optional hash and optional sample.
CatalogueEntry entryFromJson(const nlohmann::json& item)
{
    CatalogueEntry entry;
    entry.name = item.at("name").get<std::string>();
    entry.size = item.at("size").get<std::string>();
    entry.created = item.at("created").get<std::string>();
    entry.lastSeen = item.value("lastSeen", entry.created);
    entry.heat = item.value("heat", 0LL);
    if (item.contains("files")) {
        for (const auto& file : item.at("files"))
            entry.files.push_back({file.at(0).get<std::string>(), file.at(1).get<std::string>()});
    } else {
        entry.files.push_back({entry.name, entry.size});
    }
    if (item.contains("sources")) {
        const auto sources = item.at("sources").get<std::string>();
        for (int i = 0; i < 4; ++i)
            entry.inSource[i] = sources.find(static_cast<char>('1' + i)) != std::string::npos;
    }
    entry.sample = item.value("sample", std::string());
    entry.hash = item.contains("hash") ? item.at("hash").get<std::string>() : sha1Hex(entry.name);
    return entry;
}

std::string lowerAscii(std::string text)
{
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each site has its own order: source 1 by relevance (catalogue order), source 2 by
// popularity, source 3 newest first ("_ctime_"), source 4 oldest first ("-first-asc-").
void inSiteOrder(int source, std::vector<const CatalogueEntry*>& hits)
{
    const auto byHeat = [](auto* a, auto* b) {
        return a->heat > b->heat;
    };
    const auto newest = [](auto* a, auto* b) {
        return a->created > b->created;
    };
    const auto oldest = [](auto* a, auto* b) {
        return a->created < b->created;
    };
    if (source == 2) std::stable_sort(hits.begin(), hits.end(), byHeat);
    if (source == 3) std::stable_sort(hits.begin(), hits.end(), newest);
    if (source == 4) std::stable_sort(hits.begin(), hits.end(), oldest);
}

}  // namespace

Catalogue Catalogue::changed(const std::function<void(CatalogueEntry&)>& change) const
{
    Catalogue copy = *this;
    for (auto& entry : copy.m_entries) change(entry);
    return copy;
}

std::vector<std::string> keywordWords(const std::string& keyword)
{
    std::vector<std::string> words;
    std::istringstream in(keyword);
    std::string word;
    while (std::getline(in, word, ' '))
        if (!word.empty()) words.push_back(word);
    return words;
}

size_t findIgnoringCase(const std::string& haystack, const std::string& needle, size_t from)
{
    if (needle.empty() || haystack.size() < needle.size()) return std::string::npos;
    for (size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lowerAscii(haystack[i + k]) == lowerAscii(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string::npos;
}

std::string sha1Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::optional<Catalogue> Catalogue::fromJson(const std::string& json, std::string& error)
{
    Catalogue catalogue;
    try {
        const auto doc = nlohmann::json::parse(json);
        if (doc.contains("perPage")) {
            for (int i = 0; i < 4; ++i)
                catalogue.m_perPage[i] = std::max(1, doc.at("perPage").at(i).get<int>());
        }
        for (const auto& item : doc.value("entries", nlohmann::json::array()))
            catalogue.m_entries.push_back(entryFromJson(item));
        // A series is one entry pattern repeated: "{n}" in the name becomes 1, 2, ...
        for (const auto& series : doc.value("series", nlohmann::json::array())) {
            const int count = std::clamp(series.at("count").get<int>(), 0, 1000);
            const int width = count >= 100 ? 3 : 2;
            for (int n = 1; n <= count; ++n) {
                auto item = series;
                item["name"] = numbered(series.at("name").get<std::string>(), n, width);
                item.erase("files");
                catalogue.m_entries.push_back(entryFromJson(item));
            }
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    for (size_t i = 0; i < catalogue.m_entries.size(); ++i) catalogue.m_entries[i].order = i;
    return catalogue;
}

std::optional<Catalogue> Catalogue::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fromJson(text.str(), error);
}

std::vector<const CatalogueEntry*> Catalogue::search(int source, const std::string& keyword) const
{
    std::vector<const CatalogueEntry*> hits;
    const auto words = keywordWords(keyword);
    if (words.empty() || source < 1 || source > 4) return hits;
    for (const auto& entry : m_entries) {
        if (!entry.inSource[source - 1]) continue;
        const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& word) {
            return findIgnoringCase(entry.name, word) != std::string::npos;
        });
        if (all) hits.push_back(&entry);
    }
    inSiteOrder(source, hits);
    if (m_madeUp) {
        std::vector<const CatalogueEntry*> madeUp;
        if (const auto* made = m_madeUp->hitsFor(keyword, m_entries.size()))
            for (const auto& entry : *made)
                if (entry.inSource[source - 1]) madeUp.push_back(&entry);
        inSiteOrder(source, madeUp);
        hits.insert(hits.end(), madeUp.begin(), madeUp.end());
    }
    return hits;
}

const CatalogueEntry* Catalogue::findByHash(const std::string& hash) const
{
    const std::string lower = lowerAscii(hash);
    for (const auto& entry : m_entries)
        if (lowerAscii(entry.hash) == lower) return &entry;
    return m_madeUp ? m_madeUp->findByHash(lower) : nullptr;
}

void Catalogue::makeUpHitsForAnyKeyword()
{
    if (!m_madeUp) m_madeUp = std::make_shared<MadeUpHitStore>();
}

}  // namespace btseeker::world
