#include "search/scrape_page.h"

#include "net/charset.h"
#include "net/text.h"

#include <algorithm>

namespace btseeker::search::scrape {

std::string pageMarker(std::string_view utf8Literal)
{
    return charset::convertCharset(charset::gbk(utf8Literal), "GBK", "UTF-8");
}

std::string_view cut(std::string_view page, int start, int end)
{
    if (start < 1 || end <= start)
        return {};
    const auto first = static_cast<std::size_t>(start - 1);
    if (first >= page.size())
        return {};
    const auto length = std::min(static_cast<std::size_t>(end - start), page.size() - first);
    return page.substr(first, length);
}

std::string_view elementTextAfter(text::PageScan &scan, std::string_view label, int &cursor)
{
    return scan.between(">", "<", scan.find(label, cursor, true), cursor, kMaxFieldBytes, true);
}

std::string_view valueBeforeClose(text::PageScan &scan, std::string_view label,
                                  std::string_view open, int skip, std::string_view close,
                                  int &cursor)
{
    const int labelAt = scan.find(label, cursor, true);
    const int openAt = scan.find(open, labelAt, true);
    const int start = openAt < 1 ? -1 : openAt + skip;
    const int closeAt = scan.find(close, start, true);
    if (closeAt < 1)
        return {};
    cursor = closeAt - 1;
    return scan.cut(start, closeAt - 1, kMaxFieldBytes);
}

std::string toGbk(std::string_view utf8Piece)
{
    const bool ascii = std::all_of(utf8Piece.begin(), utf8Piece.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::string(utf8Piece);
    return charset::convertCharset(utf8Piece, "UTF-8", "GBK");
}

std::string replaceAll(std::string_view text, std::string_view old, std::string_view replacement,
                       bool caseSensitive)
{
    text::ReplaceOptions options;
    options.caseSensitive = caseSensitive;
    options.stepping = text::Stepping::Bytes;
    return text::replace(text, old, replacement, options);
}

namespace {

struct DetailsTexts {
    std::string fileName = charset::gbk("文件名：\r\n");
    std::string linkLabel = charset::gbk("\r\n\r\n下载链接：");
    std::string hint =
        charset::gbk("\r\n用鼠标左键双击文件即可直接在线播放，或单击鼠标右键用迅雷影音播放。"
                     "如不能播放，请使用迅雷下载。");
    std::string filesLabel = charset::gbk("\r\n\r\n包含文件：\r\n\r\n");
    std::string sourceLabel = charset::gbk("\r\n\r\n文件分类：");
};

const DetailsTexts &detailsTexts()
{
    static const DetailsTexts texts;
    return texts;
}

}  // namespace

std::string cleanTitle(std::string_view raw, const TitleRule &rule)
{
    if (raw.empty())
        return titlePlaceholder();
    std::string title(raw);
    for (std::string_view removed : rule.removed)
        title = replaceAll(title, removed, {}, !rule.ignoreCase);
    if (rule.placeholderWhenCleanedEmpty && title.empty())
        return titlePlaceholder();
    return rule.toText(title);
}

ResultBuilder::ResultBuilder(int source, std::string title, std::string link)
{
    const DetailsTexts &t = detailsTexts();
    m_result.source = source;
    m_result.iconKind = iconKindOf(title);
    std::string &details = m_result.details;
    details.reserve(t.fileName.size() + title.size() + t.linkLabel.size() + link.size()
                    + t.hint.size() + 512);
    details.append(t.fileName).append(title).append(t.linkLabel).append(link).append(t.hint);
    m_result.title = std::move(title);
    m_result.link = std::move(link);
}

void ResultBuilder::addFiles(std::string_view files)
{
    m_result.details.append(detailsTexts().filesLabel).append(files);
}

void ResultBuilder::addField(std::string_view label, std::string_view value)
{
    m_result.details.append("\r\n\r\n").append(label).append(value);
}

SearchResult ResultBuilder::finish()
{
    m_result.details.append(detailsTexts().sourceLabel)
        .push_back(static_cast<char>('0' + m_result.source));
    return std::move(m_result);
}

void forEachHit(text::PageScan &scan, int first, const AddResult &add,
                const std::function<SearchResult(int pos, int &next)> &hit)
{
    for (int pos = first, hits = 0; pos > 0 && hits < kMaxHitsPerPage; ++hits) {
        int next = -1;
        SearchResult result = hit(pos, next);
        // A piece of this hit was cut short by the budget: its link or title may end
        // inside a word ("magnet:?xt=urn:bti"), so it is left out and the page ends.
        if (scan.budgetCutAPiece() || !add(std::move(result)) || scan.budgetSpent())
            return;
        pos = next > pos ? next : -1;
    }
}

}  // namespace btseeker::search::scrape
