#pragma once
// The source host list the maker's server publishes: host names separated by "*".

#include <string>
#include <string_view>
#include <vector>

#include "search/search_driver.h"

namespace btseeker::search {

// The pieces between consecutive "*" characters, in order (empty pieces included, so
// the positions stay those of the sources). Text before the first and after the last
// "*" is ignored; no "*" or a single one gives no host. The body ends at its first NUL.
// A piece that is no host entry (isHostEntry) counts as empty: no host for that source.
std::vector<std::string> parseHostList(std::string_view text);

// The longest name DNS allows.
inline constexpr std::size_t kMostHostNameBytes = 253;

// "name", "name:port" or "[v6 address]" with an optional ":port": a name of at most
// kMostHostNameBytes letters, digits, "-", "." and "_", a port of up to five digits.
bool isHostEntry(std::string_view entry);

// Address of the host list on the maker's host ("host" or "host:port").
std::string hostListUrl(const std::string &makerHost);

// GETs the host list from the maker's host and parses it; no host when makerHost is
// empty or the request fails. Setting cancel ends the request early (no host).
std::vector<std::string> fetchSourceHosts(const std::string &makerHost,
                                          const FetchFunction &fetch = defaultFetchFunction(),
                                          const std::atomic<bool> *cancel = nullptr);

}  // namespace btseeker::search
