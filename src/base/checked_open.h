#pragma once
// The first steps of reading a file from outside, shared by the reader and the mapping:
// the path is opened with O_NONBLOCK, so a FIFO without a writer or a device cannot
// stall the open, and fstat then decides what may be read.

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <utility>

namespace btseeker::base {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

struct CheckedFile {
    FileDescriptor file;
    struct stat status {};
    std::string failure;   // empty when the file may be read: else the reason in words
    bool missing = false;  // the path names nothing
    bool regular() const { return S_ISREG(status.st_mode); }
};

// "larger than 64 MiB": the reason for a file or stream over its limit.
std::string tooLarge(std::size_t maxBytes);

// A directory is refused; anything but a regular file unless streams are allowed; a
// regular file over maxBytes.
CheckedFile openChecked(const std::string &path, std::size_t maxBytes, bool streamsAllowed);

}  // namespace btseeker::base
