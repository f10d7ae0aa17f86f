// The play-channel split and text::split. Input: one control byte (separator
// length 0..3, stepping, piece limit), the separator, then the text.

#include "fuzz_check.h"
#include "net/text.h"
#include "web/play_channels.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace btseeker;

std::string joined(const std::vector<std::string> &pieces, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += separator;
        out += pieces[i];
    }
    return out;
}

// Joined again, the pieces give the text, less a separator at its very end; with a
// limit they give a start of the text.
void checkPieces(const std::vector<std::string> &pieces, std::string_view text,
                 std::string_view separator, int maximum)
{
    if (text.empty() || maximum == 0) {
        FUZZ_CHECK(pieces.empty());
        return;
    }
    FUZZ_CHECK(!pieces.empty());
    FUZZ_CHECK(maximum < 0 || pieces.size() <= static_cast<std::size_t>(maximum));
    const std::string whole = joined(pieces, separator);
    if (maximum < 0 || pieces.size() < static_cast<std::size_t>(maximum)) {
        FUZZ_CHECK(whole == text || (!separator.empty() && whole + std::string(separator) == text));
    } else {
        FUZZ_CHECK(text.starts_with(whole));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    checkPieces(web::parsePlayChannels(input), input, "*", -1);
    if (input.empty())
        return 0;

    const unsigned control = static_cast<unsigned char>(input[0]);
    const std::size_t separatorLength = std::min<std::size_t>(control & 3u, input.size() - 1);
    const auto stepping = (control & 4u) ? text::Stepping::Bytes : text::Stepping::Gbk;
    const int maximum = static_cast<int>(control >> 3) - 1;  // -1 .. 30
    const std::string_view separator = input.substr(1, separatorLength);
    const std::string_view rest = input.substr(1 + separatorLength);
    checkPieces(text::split(rest, separator, maximum, stepping), rest, separator, maximum);
    return 0;
}
