#include "history/play_key.h"

#include "torrent/digest.h"
#include "torrent/magnet.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace btseeker::history {

std::string torrentPlayKey(std::string_view infoHash, int fileIndex)
{
    // One torrent, one key: a base32 hash is kept as the hex digits of its bytes.
    std::string key = "btih:";
    if (const auto bytes = torrent::decodeInfoHash(infoHash)) {
        key += torrent::bytesToHex(
            std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()));
    } else {
        for (char c : infoHash)
            key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return key + "/" + std::to_string(fileIndex);
}

std::string localPlayKey(const std::string &pathOrAddress)
{
    if (pathOrAddress.find("://") != std::string::npos)
        return pathOrAddress;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(pathOrAddress, error);
    return error ? pathOrAddress : canonical.string();
}

std::optional<std::int64_t> resumePositionMs(const Play &play)
{
    if (play.durationMs <= 0)
        return std::nullopt;
    // In integers: position / duration within [5 %, 95 %].
    const std::int64_t scaled = play.positionMs * 100;
    if (scaled < play.durationMs * 5 || scaled > play.durationMs * 95)
        return std::nullopt;
    return play.positionMs;
}

std::string clockText(std::int64_t ms)
{
    const long long seconds = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

}  // namespace btseeker::history
