#include "base/capped_file.h"

#include "base/checked_open.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace btseeker::base {

namespace {

// A large buffer comes fresh from the kernel and would fault once per page on its first
// write; asking for all its pages at once is several times cheaper. Best effort: an
// older kernel refuses, and the pages fault in as usual.
void prefault(char *data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    if (size >= 1024 * 1024 && end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

FileBytes failed(std::string reason)
{
    FileBytes result;
    result.failure = std::move(reason);
    return result;
}

// Reads into bytes from offset filled on, growing it as needed up to maxBytes + 1
// bytes; waits for a stream with poll. Empty text on success, else the reason.
std::string readAll(int fd, std::string &bytes, std::size_t filled, std::size_t maxBytes,
                    int waitMilliseconds)
{
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return tooLarge(maxBytes);
            bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(filled * 2, 65536)));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            bytes.resize(filled);
            return {};
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd waiting{fd, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, waitMilliseconds);
            if (ready == 0)
                return "no data within " + std::to_string(waitMilliseconds / 1000) + " s";
            if (ready < 0 && errno != EINTR)
                return std::string("cannot read: ") + std::strerror(errno);
            continue;
        }
        return std::string("cannot read: ") + std::strerror(errno);
    }
}

}  // namespace

std::string sizeText(std::size_t bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FileBytes readCappedFile(const std::string &path, std::size_t maxBytes, StreamRule streams)
{
    const CheckedFile checked = openChecked(path, maxBytes, streams.allowed);
    if (!checked.failure.empty()) {
        FileBytes result = failed(checked.failure);
        result.missing = checked.missing;
        return result;
    }
    const FileDescriptor &file = checked.file;
    const bool regular = checked.regular();

    FileBytes result;
    // A regular file goes straight into a buffer of its size; one more read
    // confirms the end (or finds that the file grew meanwhile).
    if (regular) {
        const auto size = static_cast<std::size_t>(checked.status.st_size);
        result.bytes.reserve(size);
        prefault(result.bytes.data(), size);
        result.bytes.resize(size);
    }
    std::size_t filled = 0;
    if (regular) {
        while (filled < result.bytes.size()) {
            const ssize_t n =
                ::read(file.get(), result.bytes.data() + filled, result.bytes.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return failed(std::string("cannot read: ") + std::strerror(errno));
            if (n == 0)
                break;
            filled += static_cast<std::size_t>(n);
        }
        if (filled < result.bytes.size()) {
            result.bytes.resize(filled);
            return result;
        }
        char probe = 0;
        ssize_t n = 0;
        do
            n = ::read(file.get(), &probe, 1);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return result;
        result.bytes.push_back(probe);
        ++filled;
    }
    result.failure = readAll(file.get(), result.bytes, filled, maxBytes, streams.waitMilliseconds);
    if (!result.ok())
        result.bytes.clear();
    return result;
}

}  // namespace btseeker::base
