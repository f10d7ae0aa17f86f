#include "play_files.h"

#include "percent_encoding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace btseeker::world {

const char* const kStreamCookie = "8c1f4e27a9d35b60f2e71a4c";

namespace {

std::string lowerAscii(std::string text)
{
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

const CatalogueEntry* findByHash(const Catalogue& catalogue, const std::string& hash)
{
    return catalogue.findByHash(hash);
}

long long sizeInBytes(const std::string& sizeText)
{
    char* end = nullptr;
    const double value = std::strtod(sizeText.c_str(), &end);
    if (end == sizeText.c_str() || value < 0) return 0;
    std::string unit = lowerAscii(end);
    unit.erase(std::remove(unit.begin(), unit.end(), ' '), unit.end());
    const std::pair<const char*, int> kUnits[] = {{"b", 0},  {"", 0},   {"kb", 1},
                                                  {"mb", 2}, {"gb", 3}, {"tb", 4}};
    for (const auto& [name, power] : kUnits)
        if (unit == name) return std::llround(value * std::pow(1024.0, power));
    return 0;
}

std::string streamPath(const CatalogueEntry& entry, size_t index)
{
    return "/stream/" + entry.hash + "/" + std::to_string(index);
}

bool isPlayableName(const std::string& name)
{
    static const char* const kEndings[] = {".mp4", ".mkv", ".avi", ".rmvb", ".flv", ".wmv",
                                           ".mov", ".ts",  ".mp3", ".flac", ".wav"};
    const std::string lower = lowerAscii(name);
    return std::any_of(std::begin(kEndings), std::end(kEndings), [&](const char* ending) {
        return lower.ends_with(ending);
    });
}

std::string rc4Cipher(const std::string& key, const std::string& data)
{
    if (key.empty()) return data;
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::string out = data;
    for (size_t n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<unsigned char>(out[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

std::string upperHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

std::optional<std::string> decodeHex(const std::string& hex)
{
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]), low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::shared_ptr<const std::string> loadSampleVideo(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::make_shared<const std::string>(bytes.str());
}

}  // namespace btseeker::world
