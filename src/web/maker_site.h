#pragma once
// Addresses of the configuration and version files on the maker's web host.

#include <string>
#include <string_view>

namespace btseeker::web {

inline constexpr std::string_view kSitePath = "/soft/btseeker/";

// "http://" + makerHost + kSitePath + fileName; empty when makerHost is empty.
std::string makerFileAddress(const std::string &makerHost, std::string_view fileName);

}  // namespace btseeker::web
