#pragma once
// Which plays count as the same medium, and where a reopened one resumes.

#include "history/history_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace btseeker::history {

// An online or swarm play: one file of one torrent, "btih:HASH/INDEX".
std::string torrentPlayKey(std::string_view infoHash, int fileIndex);

// Local media: the canonical path (links resolved) or the address as given.
std::string localPlayKey(const std::string &pathOrAddress);

// Where a reopened play starts: its saved position when that lies between 5 %
// and 95 % of the medium, else from the beginning (nullopt). Without a known
// duration nothing resumes.
std::optional<std::int64_t> resumePositionMs(const Play &play);

// "01:02:03": a position as the player and the CLI show it.
std::string clockText(std::int64_t ms);

}  // namespace btseeker::history
