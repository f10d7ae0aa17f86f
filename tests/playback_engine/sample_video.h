#pragma once
// A three-second sample video (test picture and tone, 320 x 240, MP4) made with ffmpeg.

#include <string>

namespace btseeker::testing {

// Writes the sample to path with H.264, or MPEG-4 part 2 where libx264 is missing;
// false when ffmpeg made nothing.
bool makeSampleVideo(const std::string &path);

}  // namespace btseeker::testing
