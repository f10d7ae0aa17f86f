#pragma once
// A source's report as the status tip shows it: one line in the interface's Chinese. The
// reports' own words (`reason`, the outcome names) stay as they are for the command line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "search/source_report.h"

namespace btseeker::search {

// The longest host or reason a tip shows, in bytes.
inline constexpr std::size_t kMostTipPieceBytes = 120;

// A fetch's reason in Chinese (UTF-8): "time-out after 3 s" gives "3 秒后超时"; nothing
// for words it does not know (libcurl's own), which the tip shows after "网络错误".
std::optional<std::string> reasonText(std::string_view reason);

// "来源 1 host：有结果，HTTP 200，5120 字节，30 个结果，12 毫秒" and "，reason" in
// Chinese when there is one (GBK): one line whatever the host and reason hold (control
// bytes blanked), each of them cut to kMostTipPieceBytes with "…".
std::string sourceTipLine(const SourceReport &report);

}  // namespace btseeker::search
