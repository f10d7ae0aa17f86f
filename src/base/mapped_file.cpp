#include "base/mapped_file.h"

#include "base/capped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace btseeker::base {

namespace {

char guardMessage[256];
std::size_t guardMessageSize = 0;

void onMappedReadFault(int)
{
    ssize_t ignored = ::write(STDERR_FILENO, guardMessage, guardMessageSize);
    (void)ignored;
    ::_exit(1);
}

}  // namespace

std::unique_ptr<MappedFile> MappedFile::open(const std::string &path, std::size_t maxBytes,
                                             std::string &reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason = std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    const bool statted = ::fstat(fd, &status) == 0;
    const int statError = errno;
    std::unique_ptr<MappedFile> mapped;
    if (!statted) {
        reason = std::string("cannot read: ") + std::strerror(statError);
    } else if (S_ISDIR(status.st_mode)) {
        reason = "is a directory";
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
        reason = "larger than " + sizeText(maxBytes);
    } else if (status.st_size == 0) {
        mapped.reset(new MappedFile(nullptr, 0));
    } else {
        const auto size = static_cast<std::size_t>(status.st_size);
        void *data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data == MAP_FAILED)
            reason = std::string("cannot map: ") + std::strerror(errno);
        else
            mapped.reset(new MappedFile(static_cast<const char *>(data), size));
    }
    ::close(fd);
    return mapped;
}

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<char *>(m_data), m_size);
}

void guardMappedReads(std::string_view message)
{
    guardMessageSize = std::min(message.size(), sizeof guardMessage - 1);
    std::memcpy(guardMessage, message.data(), guardMessageSize);
    struct sigaction action {};
    action.sa_handler = onMappedReadFault;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

}  // namespace btseeker::base
