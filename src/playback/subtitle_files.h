#pragma once
// Subtitle files: which names are subtitles, which sit beside a local video, and their
// text as UTF-8. Chinese subtitles often come in GBK/GB18030 or UTF-16; the engine's own
// guess is not relied on, the text is converted before it reaches the engine.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace btseeker::playback {

enum class SubtitleCharset {
    Utf8,  // also plain ASCII and an empty file
    Utf8Bom,
    Utf16LE,  // with its byte-order mark
    Utf16BE,
    Gb18030,  // not UTF-8 but valid GB18030 (GBK is a part of it)
    Binary,   // a picture subtitle (VobSub .sub) or anything else that is no text
};

// Ends in .srt .ass .ssa .vtt .sub or .idx, in any letter case.
bool isSubtitleName(std::string_view name);

SubtitleCharset detectSubtitleCharset(std::string_view bytes);

// The text as UTF-8 without a byte-order mark; nothing for binary data. Text that is
// already UTF-8 without a mark also gives nothing: it needs no conversion.
std::optional<std::string> convertedSubtitleText(std::string_view bytes);

// The subtitle files in a local video's folder whose names are the video's name without
// its extension followed by "." (ASCII letter case ignored): "a.mkv" takes "a.srt" and
// "a.chs.ass". Name order; a .sub beside an .idx of the same name is left out (the .idx
// reads it). Paths in and out are UTF-8. At most `limit` files; none when the folder
// cannot be read.
std::vector<std::string> subtitlesBeside(const std::string &videoPath, size_t limit = 8);

// A text subtitle larger than this is refused: a feature film's are a few hundred KiB.
inline constexpr std::size_t kMostSubtitleBytes = 8 * 1024 * 1024;
// More cues shown at one instant than this are refused: the renderer lays out every
// shown cue against the others for each frame.
inline constexpr std::size_t kMostOverlappingCues = 300;
// More drawn at one instant than this many glyphs of a plain line (subtitle_load.h) is
// refused: about seventeen screens of two-line captions in the same moment, which the
// engine's software renderer draws within a frame's time on a busy machine.
inline constexpr double kMostDrawnAtOnce = 2048;

// A subtitle file as the engine is handed it, read once through the checked reader.
struct SubtitleSource {
    std::string source;   // "memory://" + the UTF-8 text, or the path of a picture subtitle
    std::string refusal;  // empty when it may be added; else why not, in words (UTF-8)
};

// Refused: what is no regular file (a FIFO, a device, a folder), a text over
// kMostSubtitleBytes, a text of more than kMostOverlappingCues cues at once or of more
// than kMostDrawnAtOnce to draw at one instant. A text is
// always handed over as its bytes, so the engine never opens the path itself; only a
// picture subtitle (.idx, or a .sub that is no text) goes by its path.
SubtitleSource readSubtitleFile(const std::string &pathUtf8);

// The path of a medium opened as a local path; nothing for an address ("scheme://...").
std::optional<std::string> localMediaPath(std::string_view media);

}  // namespace btseeker::playback
