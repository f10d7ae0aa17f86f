#pragma once
// Product constants (UTF-8 as written here; GBK forms through charset::gbk).

#include "product_info.h"
#include "web/maker_site.h"

#include <QString>

#include <string_view>

namespace btseeker::app {

inline constexpr std::string_view productName = product::name;
inline constexpr std::string_view productVersion = product::version;
inline constexpr std::string_view sitePath = web::kSitePath;  // "/soft/btseeker/"

// The product's name for a caption.
inline QString productNameText()
{
    return QString::fromUtf8(productName.data(), qsizetype(productName.size()));
}

}  // namespace btseeker::app
