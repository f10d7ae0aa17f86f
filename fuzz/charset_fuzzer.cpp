// Percent-decoding and character-set conversion over arbitrary bytes.

#include "fuzz_check.h"
#include "net/charset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace btseeker;

std::string withoutNul(std::string_view bytes)
{
    std::string out(bytes);
    out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const std::string decoded = charset::percentDecode(bytes, false);
    FUZZ_CHECK(decoded.size() <= bytes.size());
    charset::percentDecode(bytes, true);
    // Every byte encoded comes back, except zero bytes, which decoding drops.
    FUZZ_CHECK(charset::percentDecode(charset::percentEncodeAll(bytes), false)
               == withoutNul(bytes));

    const std::string gbk = charset::utf8ToGbk(bytes);
    const std::string utf8 = charset::gbkToUtf8(bytes);
    FUZZ_CHECK(bytes.empty() == gbk.empty() && bytes.empty() == utf8.empty());
    charset::convertCharset(bytes, "gbk", "utf-8");
    charset::convertCharset(bytes, "UTF-8", "UTF-8");
    // Text that came out of a conversion is valid in its set and converts back intact.
    FUZZ_CHECK(charset::utf8ToGbk(charset::gbkToUtf8(gbk)) == gbk);
    FUZZ_CHECK(charset::gbkToUtf8(charset::utf8ToGbk(utf8)) == utf8);
    return 0;
}
