#include "search/result_store.h"

#include "net/charset.h"
#include "net/text.h"

#include <algorithm>
#include <array>

namespace btseeker::search {

namespace {

constexpr std::array<std::string_view, 5> kArchiveExtensions = {"rar", "zip", "7z", "tar", "iso"};

constexpr std::array<std::string_view, 22> kMediaExtensions = {
    "mp4", "3gp", "amr", "ass", "avi", "cda", "flv", "ifo", "mkv", "mov", "mpg",
    "pmp", "ra",  "rm",  "smi", "swf", "vcd", "vob", "wav", "wma", "wmv", "rmvb"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N> &list, std::string_view word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

int iconKindOf(std::string_view title)
{
    // "." is never a GBK trail byte, so the last "." byte is the last "." character.
    const auto dot = title.rfind('.');
    const std::string extension =
        text::toLower(dot == std::string_view::npos ? title : title.substr(dot + 1));
    if (listed(kArchiveExtensions, extension))
        return 0;
    if (listed(kMediaExtensions, extension))
        return 3;
    return 1;
}

const std::string &titlePlaceholder()
{
    static const std::string placeholder =
        charset::gbk("*获取文件标题失败，但您依然可以点击播放或下载*");
    return placeholder;
}

}  // namespace btseeker::search
