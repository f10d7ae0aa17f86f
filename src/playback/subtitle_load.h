#pragma once
// What drawing a text subtitle asks of the renderer at its busiest instant. The renderer
// lays out and rasterises every cue shown at once for each frame (again for each frame
// while one of them moves), on the thread that draws the video; its cost grows with the
// glyphs shown, their size after the script's scaling, their borders, shadows and blur,
// and the area of vector drawings and clips. A subtitle that asks too much is refused
// before the engine sees it, so that any accepted one draws within a frame's time.

#include <cstddef>
#include <string_view>

namespace btseeker::playback {

struct SubtitleLoad {
    std::size_t mostCues = 0;  // cues shown at one instant
    // The most drawn at one instant, in glyphs of a plain line (the engine's usual font
    // height, a thirteenth of the picture): a byte of text at that size, without border
    // or blur, counts one; larger, blurred or outlined text and drawings count the area
    // they cover over that glyph's.
    double mostDrawn = 0;
};

// From the "-->" timings and the text lines of SRT and WebVTT, and from the script's
// resolution, styles and "Dialogue:" lines with their override tags of ASS/SSA. One pass
// and a sort of the times.
SubtitleLoad subtitleLoad(std::string_view utf8Text);

}  // namespace btseeker::playback
