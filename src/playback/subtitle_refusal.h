#pragma once
// Why a subtitle file was not loaded, as the caption on the video says it: in the
// interface's Chinese. The reader's own words (SubtitleSource::refusal) stay as they are.

#include <string>
#include <string_view>

namespace btseeker::playback {

// The refusal in Chinese (UTF-8), its numbers kept: "larger than 8 MiB" gives
// "超过 8 MiB"; words it does not know (a system's error text) are kept as they are.
std::string subtitleRefusalText(std::string_view refusal);

// "字幕未加载：name（reason）" with the file's name and the refusal in Chinese (UTF-8).
std::string subtitleRefusalCaption(const std::string &pathUtf8, std::string_view refusal);

}  // namespace btseeker::playback
