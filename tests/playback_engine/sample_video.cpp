#include "sample_video.h"

#include <filesystem>
#include <system_error>

#include "support/run_process.h"

namespace btseeker::testing {

namespace {

bool encode(const std::string &path, const char *videoCodec)
{
    const ProcessResult result = runProcess(
        {BTSEEKER_TEST_FFMPEG, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f",
         "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i", "sine", "-t", "3",
         "-c:v", videoCodec, "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart",
         path},
        60);
    std::error_code error;
    return result.exitCode == 0 && std::filesystem::file_size(path, error) > 0 && !error;
}

}  // namespace

bool makeSampleVideo(const std::string &path)
{
    return encode(path, "libx264") || encode(path, "mpeg4");
}

}  // namespace btseeker::testing
