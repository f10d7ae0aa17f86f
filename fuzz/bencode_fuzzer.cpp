// The bencode reader steps and the torrent class over arbitrary bytes.

#include "fuzz_check.h"
#include "torrent/bencode.h"
#include "torrent/torrent_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace btseeker::torrent;

bool isUpperHex(const std::string &text)
{
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

void checkConsumed(bool ok, int consumed, std::string_view data)
{
    if (ok) {
        FUZZ_CHECK(consumed >= 1 && static_cast<std::size_t>(consumed) <= data.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view data(reinterpret_cast<const char *>(bytes), size);

    TorrentFile file;
    const bool loaded = file.load(std::string(data));
    FUZZ_CHECK(file.bytes() == data);
    FUZZ_CHECK(file.valueCount() <= file.keyCount());
    // The index holds one 32-bit offset per pair, and a pair takes two bytes at least
    // (":" and ":", an empty key and value): it never outgrows twice the file.
    FUZZ_CHECK(file.valueCount() * 2 <= data.size());
    checkConsumed(loaded, file.parsedLength(), data);
    const std::string hash = file.infoHash();
    FUZZ_CHECK(hash.empty() || (hash.size() == 40 && isUpperHex(hash)));

    std::vector<std::string> keys;
    std::vector<std::string> values;
    int consumed = 0;
    const bool dictionary = parseDictionary(data, keys, values, consumed);
    checkConsumed(dictionary, consumed, data);
    FUZZ_CHECK(dictionary == loaded && keys == file.topKeys() && values == file.topValues());

    std::vector<std::string> items;
    consumed = 0;
    checkConsumed(parseList(data, items, consumed), consumed, data);

    std::string text;
    consumed = 0;
    if (readString(data, text, consumed)) {
        checkConsumed(true, consumed, data);
        FUZZ_CHECK(text.size() < static_cast<std::size_t>(consumed));
    }
    int value = 0;
    consumed = 0;
    checkConsumed(readInteger(data, value, consumed), consumed, data);
    return 0;
}
