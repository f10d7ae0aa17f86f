// Service answers read as plain text: the two file-list scans, formatSize, the
// address service's answer and the maker's host list. The first input byte picks
// the reader; the rest is the answer.

#include "fuzz_check.h"
#include "net/page_scan.h"
#include "playback/address_resolution.h"
#include "playback/file_list.h"
#include "search/host_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace btseeker;

void checkRows(const std::vector<playback::FileListRow> &rows, std::size_t limit)
{
    FUZZ_CHECK(rows.size() <= limit);
    for (const playback::FileListRow &row : rows)
        FUZZ_CHECK(row.text.find('\0') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view answer(reinterpret_cast<const char *>(data) + 1, size - 1);
    // The list scans look at each byte a fixed number of times, never once per row.
    const std::uint64_t examinedBefore = btseeker::text::PageScan::threadBytesExamined();
    struct ExaminedBound {
        std::uint64_t before;
        std::size_t size;
        ~ExaminedBound()
        {
            const std::uint64_t examined = btseeker::text::PageScan::threadBytesExamined() - before;
            FUZZ_CHECK(examined <= 16 * static_cast<std::uint64_t>(size) + 4096);
        }
    } bound{examinedBefore, answer.size()};
    switch (data[0] % 5) {
    case 0: {
        std::size_t seen = 0;
        checkRows(playback::scanVodList(answer, [&](const playback::FileListRow &) { ++seen; }),
                  1000);
        FUZZ_CHECK(seen <= 1000);
        break;
    }
    case 1:
        checkRows(playback::scanFallbackList(answer), 999);
        break;
    case 2: {
        const std::string size_text = playback::formatSize(answer);
        FUZZ_CHECK(!size_text.empty());
        break;
    }
    case 3: {
        const playback::AddressAnswer parsed = playback::parseAddressAnswer(answer, "1234567abcde");
        FUZZ_CHECK(!parsed.ok || (!parsed.cookie.empty() && !parsed.address.empty()));
        break;
    }
    default:
        for (const std::string &host : search::parseHostList(answer))
            FUZZ_CHECK(host.find('*') == std::string::npos);
        break;
    }
    return 0;
}
