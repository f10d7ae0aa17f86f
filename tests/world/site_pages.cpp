#include "site_pages.h"

#include <algorithm>
#include <cctype>

namespace btseeker::world {

const char* const kHtmlUtf8 = "text/html; charset=utf-8";

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::optional<SearchRequest> parseSearchTarget(const std::string& target,
                                               const SearchAddress& address)
{
    const std::string path = target.substr(0, target.find('?'));
    const std::string prefix = address.prefix, separator = address.separator;
    const std::string suffix = address.suffix;
    if (path.rfind(prefix, 0) != 0 || !endsWith(path, suffix)) return std::nullopt;
    if (path.size() < prefix.size() + suffix.size()) return std::nullopt;
    const std::string middle =
        path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    const size_t at = middle.rfind(separator);
    if (at == std::string::npos) return std::nullopt;
    const std::string digits = middle.substr(at + separator.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return std::nullopt;

    SearchRequest request;
    request.keyword = percentDecode(middle.substr(0, at));
    // Nine digits at most; longer numbers are far beyond any last page.
    request.page = digits.size() > 9 ? 1000000000L : std::stol(digits);
    return request;
}

std::string searchHref(const SearchAddress& address, const std::string& keyword, long page)
{
    return std::string(address.prefix) + percentEncodeAll(keyword) + address.separator +
           std::to_string(page) + address.suffix;
}

ResultPage resultPage(const Catalogue& catalogue, int source, const SearchRequest& request)
{
    ResultPage result;
    result.matches = catalogue.search(source, request.keyword);
    result.page = request.page;
    const long perPage = catalogue.perPage(source);
    const long total = static_cast<long>(result.matches.size());
    result.pageCount = (total + perPage - 1) / perPage;
    if (request.page >= 1 && request.page <= result.pageCount) {
        const long first = (request.page - 1) * perPage;
        const long last = std::min(total, first + perPage);
        result.hits.assign(result.matches.begin() + first, result.matches.begin() + last);
    }
    return result;
}

std::vector<long> pagerNumbers(long current, long pageCount)
{
    std::vector<long> numbers;
    if (pageCount < 1) return numbers;
    const long last = std::min(pageCount, std::max(1L, current - 4) + 9);
    for (long n = std::max(1L, last - 9); n <= last; ++n) numbers.push_back(n);
    return numbers;
}

std::string escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string highlighted(const std::string& name, const std::vector<std::string>& words,
                        const std::string& open, const std::string& close)
{
    std::vector<bool> marked(name.size(), false);
    for (const auto& word : words) {
        for (size_t at = findIgnoringCase(name, word); at != std::string::npos;
             at = findIgnoringCase(name, word, at + word.size())) {
            std::fill(marked.begin() + at, marked.begin() + at + word.size(), true);
        }
    }
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (marked[i] && (i == 0 || !marked[i - 1])) out += open;
        out += escapeHtml(std::string(1, name[i]));
        if (marked[i] && (i + 1 == name.size() || !marked[i + 1])) out += close;
    }
    return out;
}

std::string fileKindLabel(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "合集";
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto in = [&](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(), [&](const char* e) { return ext == e; });
    };
    if (in({"mkv", "mp4", "avi", "rmvb", "wmv", "flv", "mov", "ts", "mpg"})) return "视频";
    if (in({"mp3", "flac", "wav", "wma", "ape"})) return "音乐";
    if (in({"rar", "zip", "7z", "iso", "tar", "gz"})) return "压缩包";
    if (in({"pdf", "epub", "txt", "doc"})) return "文档";
    if (in({"exe", "apk", "dmg"})) return "软件";
    return "其他";
}

}  // namespace btseeker::world
