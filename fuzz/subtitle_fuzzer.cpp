// A subtitle file's text as the checked reader sees it: its character set, the text
// converted to UTF-8, and what its busiest instant asks of the renderer.

#include "fuzz_check.h"
#include "playback/subtitle_files.h"
#include "playback/subtitle_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    using namespace btseeker::playback;

    const std::string text = convertedSubtitleText(bytes).value_or(std::string(bytes));
    const SubtitleLoad load = subtitleLoad(text);
    // A cue needs a timing line of its own, and each shown cue counts at least one.
    FUZZ_CHECK(load.mostCues <= std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    FUZZ_CHECK(!std::isnan(load.mostDrawn) && load.mostDrawn >= double(load.mostCues) * 0.999);
    return 0;
}
