#pragma once
// Reading a whole file from outside with a size limit, without ever blocking
// on what the path turns out to be.
//
// The path is opened with O_NONBLOCK, so a FIFO without a writer or a device
// cannot stall the open; fstat then decides. A regular file is read once into
// a buffer of its size. Anything else is refused, unless the caller allows
// streams: then a pipe or device is read like a fetched body, within the size
// limit and a time limit for each wait.

#include <cstddef>
#include <string>

namespace btseeker::base {

struct FileBytes {
    std::string bytes;
    std::string failure;   // empty on success: else the reason in words
    bool missing = false;  // the path names nothing
    bool ok() const { return failure.empty(); }
};

struct StreamRule {
    bool allowed = false;
    int waitMilliseconds = 0;  // longest wait for the next bytes of a stream
};

FileBytes readCappedFile(const std::string &path, std::size_t maxBytes, StreamRule streams = {});

// "64 MiB", "1 MiB", "512 KiB", "100 bytes": a limit as the reasons above write it.
std::string sizeText(std::size_t bytes);

}  // namespace btseeker::base
