#pragma once
// How the playback logic reads a service answer: a GET of the URL giving the body, empty
// on failure. Injected so that tests and the UI can supply their own.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace btseeker::playback {

using PageFetch = std::function<std::string(const std::string &url)>;

// net::httpFetch (plain GET, the process-wide time-outs and body cap) with the cancel flag.
PageFetch httpPageFetch(const std::atomic<bool> *cancel = nullptr);

// Bytes that are not letters, digits, "-", "_" or "~" as %XX, so that a hash or index
// from an outside answer stays one value inside a path or query.
std::string urlValue(std::string_view text);

// "http://" + host + pathAndQuery; empty when the host is empty (no service configured).
std::string serviceUrl(std::string_view host, std::string_view pathAndQuery);

}  // namespace btseeker::playback
