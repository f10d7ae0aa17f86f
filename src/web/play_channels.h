#pragma once
// The web-play channel list: the maker's "bftd.asp" body, pieces separated by "*".

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::web {

// Pieces between the "*" separators: an empty first piece stays, a "*" at the
// very end adds no empty last piece, an empty body gives no pieces.
std::vector<std::string> parsePlayChannels(std::string_view body);

// GET http://<makerHost>/soft/btseeker/bftd.asp, body split as above (used as
// text without conversion). No pieces when the fetch fails. Setting cancel ends the
// request early (no pieces).
std::vector<std::string> fetchPlayChannels(const std::string &makerHost,
                                           const std::atomic<bool> *cancel = nullptr);

}  // namespace btseeker::web
