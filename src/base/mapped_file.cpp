#include "base/mapped_file.h"

#include "base/checked_open.h"

#include <signal.h>
#include <sys/mman.h>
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
    const CheckedFile checked = openChecked(path, maxBytes, false);
    if (!checked.failure.empty()) {
        reason = checked.failure;
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(checked.status.st_size);
    if (size == 0)
        return std::unique_ptr<MappedFile>(new MappedFile(nullptr, 0));
    void *data =
        ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, checked.file.get(), 0);
    if (data == MAP_FAILED) {
        reason = std::string("cannot map: ") + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const char *>(data), size));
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
