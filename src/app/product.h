#pragma once
// Product constants (UTF-8 as written here; GBK forms through charset::gbk).

#include "web/maker_site.h"

#include <string_view>

namespace btseeker::app {

inline constexpr std::string_view productName = "岚星全能搜";
inline constexpr std::string_view productVersion = "2.6";
inline constexpr std::string_view sitePath = web::kSitePath;  // "/soft/btseeker/"

}  // namespace btseeker::app
