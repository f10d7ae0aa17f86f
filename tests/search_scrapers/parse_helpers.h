#pragma once
// Running one scraper over a page and reading its results back as UTF-8.

#include "net/charset.h"
#include "search/scrapers.h"

#include <string>
#include <string_view>
#include <vector>

namespace btseeker::search::samples {

struct Parsed {
    SourceOutcomes outcomes;
    std::vector<SearchResult> results;
};

inline Parsed parse(int source, std::string_view page, SourceOutcomes start = {})
{
    Parsed parsed;
    parsed.outcomes = std::move(start);
    parseSourcePage(source, page, parsed.outcomes, [&](SearchResult &&result) {
        parsed.results.push_back(std::move(result));
        return true;
    });
    return parsed;
}

inline std::string utf8(const std::string &gbk) { return charset::gbkToUtf8(gbk); }

inline const std::string kHint =
    "\r\n用鼠标左键双击文件即可直接在线播放，或单击鼠标右键用迅雷影音播放。如不能播放，请使用迅雷下载。";

inline const std::string kPlaceholder = "*获取文件标题失败，但您依然可以点击播放或下载*";

}  // namespace btseeker::search::samples
