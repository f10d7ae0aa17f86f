#include "search/scrape_page.h"

#include "net/charset.h"
#include "net/text.h"

#include <algorithm>

namespace btseeker::search::scrape {

std::string pageMarker(std::string_view utf8Literal)
{
    return charset::convertCharset(charset::gbk(utf8Literal), "GBK", "UTF-8");
}

int findFrom(std::string_view page, std::string_view sought, int from, bool ignoreCase)
{
    if (from < 1)
        return -1;
    return text::findInPage(page, sought, from, ignoreCase);
}

int findBefore(std::string_view page, std::string_view sought, int before, bool ignoreCase)
{
    if (before < 1)
        return -1;
    return text::findBackwardsInPage(page, sought, before, ignoreCase);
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

std::string_view textBetween(std::string_view page, std::string_view open, std::string_view close,
                             int from, int &cursor)
{
    const int openAt = findFrom(page, open, from, true);
    const int start = openAt < 1 ? -1 : openAt + static_cast<int>(open.size());
    const int end = findFrom(page, close, start, true);
    if (end < 1)
        return {};
    cursor = end;
    return cut(page, start, end);
}

std::string_view elementTextAfter(std::string_view page, std::string_view label, int &cursor)
{
    return textBetween(page, ">", "<", findFrom(page, label, cursor, true), cursor);
}

std::string_view valueBeforeClose(std::string_view page, std::string_view label,
                                  std::string_view open, int skip, std::string_view close,
                                  int &cursor)
{
    const int labelAt = findFrom(page, label, cursor, true);
    const int openAt = findFrom(page, open, labelAt, true);
    const int start = openAt < 1 ? -1 : openAt + skip;
    const int closeAt = findFrom(page, close, start, true);
    if (closeAt < 1)
        return {};
    cursor = closeAt - 1;
    return cut(page, start, closeAt - 1);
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
    std::string hint = charset::gbk("\r\n用鼠标左键双击文件即可直接在线播放，或单击鼠标右键用迅雷影音播放。"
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

std::string detailsHead(std::string_view title, std::string_view link)
{
    const DetailsTexts &t = detailsTexts();
    std::string details;
    details.reserve(t.fileName.size() + title.size() + t.linkLabel.size() + link.size() +
                    t.hint.size() + 512);
    details.append(t.fileName).append(title).append(t.linkLabel).append(link).append(t.hint);
    return details;
}

void appendField(std::string &details, std::string_view label, std::string_view value)
{
    details.append("\r\n\r\n").append(label).append(value);
}

void appendFiles(std::string &details, std::string_view files)
{
    details.append(detailsTexts().filesLabel).append(files);
}

void appendSourceLine(std::string &details, int source)
{
    details.append(detailsTexts().sourceLabel).push_back(static_cast<char>('0' + source));
}

}  // namespace btseeker::search::scrape
