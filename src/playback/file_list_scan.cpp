// Both list answers are read by plain text searches, as the services write them; no JSON
// parser. Every search starts at or after the previous hit, and each entry's search for
// the next one starts past the current entry's marker, so a missing delimiter only
// empties a field and can never make a scan go back or stand still. The searches go
// through one PageScan per answer: once a delimiter is missing from some position on,
// no later row looks for it there again, so a scan stays linear in the answer's size.

#include "playback/file_list.h"

#include "net/charset.h"
#include "net/page_scan.h"
#include "net/text.h"

namespace btseeker::playback {

namespace {

constexpr text::ReplaceOptions kPageBytes{true, 1, -1, text::Stepping::Bytes};

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// The bytes from start up to (not including) end; empty when end was not found.
std::string between(std::string_view page, int start, int end)
{
    return end < 0 ? std::string() : text::middle(page, start, end - start);
}

// Spaces, double quotes, colons and CR LF pairs out of a field of the answer.
std::string cleanField(std::string_view field)
{
    std::string out = text::replace(field, " ", {}, kPageBytes);
    out = text::replace(out, "\"", {}, kPageBytes);
    out = text::replace(out, ":", {}, kPageBytes);
    return text::replace(out, "\r\n", {}, kPageBytes);
}

// The service writes these marks into names of entries it cannot serve yet.
std::string withoutMarks(std::string_view gbkName)
{
    static const std::string invalidLink = charset::gbk("【无效链接】");
    static const std::string processing = charset::gbk("【处理中,请等待】");
    return text::replace(text::replace(gbkName, invalidLink), processing);
}

void emit(std::vector<FileListRow> &rows, FileListRow row, const RowSink &sink)
{
    rows.push_back(std::move(row));
    if (sink)
        sink(rows.back());
}

}  // namespace

const char *serviceName(FileListService service)
{
    switch (service) {
    case FileListService::Vod:
        return "vod";
    case FileListService::Fallback:
        return "fallback";
    case FileListService::None:
        break;
    }
    return "";
}

std::vector<FileListRow> scanVodList(std::string_view answerBytes, const RowSink &sink,
                                     const std::atomic<bool> *cancel)
{
    // The answer is read as text, and a text ends at its first NUL.
    const std::string_view answer = answerBytes.substr(0, answerBytes.find('\0'));
    std::vector<FileListRow> rows;
    text::PageScan scan(answer);
    int p = scan.find("name", 1, false);
    while (p != -1 && static_cast<int>(rows.size()) < kVodEntryLimit && !cancelled(cancel)) {
        FileListRow row;
        int cursor = p + 4;

        const int nameEnd = scan.find("\",", cursor, false);
        const std::string rawName = cleanField(between(answer, cursor, nameEnd));
        row.name = withoutMarks(charset::percentDecode(rawName, true));
        if (nameEnd != -1)
            cursor = nameEnd;

        const int indexAt = scan.find("index", cursor, false);
        if (indexAt != -1) {
            const int comma = scan.find(",", indexAt + 5, false);
            row.index = cleanField(between(answer, indexAt + 5, comma));
            cursor = comma != -1 ? comma : indexAt + 5;
        }

        std::string sizeBytes;
        const int sizeAt = scan.find("file_size", cursor, false);
        if (sizeAt != -1) {
            const int comma = scan.find(",", sizeAt + 9, false);
            sizeBytes = cleanField(between(answer, sizeAt + 9, comma));
            cursor = comma != -1 ? comma : sizeAt + 9;
        }
        row.size = formatSize(sizeBytes);

        row.text = row.index + " " + row.name + " " + row.size;
        emit(rows, std::move(row), sink);
        p = scan.find("name", cursor, false);
    }
    return rows;
}

std::vector<FileListRow> scanFallbackList(std::string_view answer, const RowSink &sink,
                                          const std::atomic<bool> *cancel)
{
    static constexpr std::string_view kIndexMarker = "index\": ";
    static constexpr std::string_view kNameMarker = "name\": \"";
    std::vector<FileListRow> rows;
    text::PageScan scan(answer);
    int p = scan.find(kIndexMarker, 1, false);
    while (p != -1 && static_cast<int>(rows.size()) < kFallbackEntryLimit && !cancelled(cancel)) {
        FileListRow row;
        int cursor = p + 8;

        const int comma = scan.find(",", cursor, false);
        // The answer is scanned as bytes; each piece taken from it is a text (no NUL).
        row.index =
            text::cutAtNul(text::replace(between(answer, cursor, comma), " ", {}, kPageBytes));
        if (comma != -1)
            cursor = comma;

        const int nameAt = scan.find(kNameMarker, cursor, false);
        if (nameAt != -1) {
            const int quote = scan.find("\"", nameAt + 8, false);
            row.name = withoutMarks(
                text::cutAtNul(charset::utf8ToGbk(between(answer, nameAt + 8, quote))));
            cursor = quote != -1 ? quote : nameAt + 8;
        }

        row.text = row.index + " " + row.name;
        emit(rows, std::move(row), sink);
        p = scan.find(kIndexMarker, cursor, false);
    }
    return rows;
}

}  // namespace btseeker::playback
