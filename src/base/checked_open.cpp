#include "base/checked_open.h"

#include "base/capped_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace btseeker::base {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string tooLarge(std::size_t maxBytes) { return "larger than " + sizeText(maxBytes); }

CheckedFile openChecked(const std::string &path, std::size_t maxBytes, bool streamsAllowed)
{
    CheckedFile checked;
    checked.file =
        FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (checked.file.get() < 0) {
        checked.failure = std::string("cannot open: ") + std::strerror(errno);
        checked.missing = errno == ENOENT;
    } else if (::fstat(checked.file.get(), &checked.status) != 0) {
        checked.failure = std::string("cannot read: ") + std::strerror(errno);
    } else if (S_ISDIR(checked.status.st_mode)) {
        checked.failure = "is a directory";
    } else if (!checked.regular() && !streamsAllowed) {
        checked.failure = "not a regular file";
    } else if (checked.regular()
               && static_cast<unsigned long long>(checked.status.st_size) > maxBytes) {
        checked.failure = tooLarge(maxBytes);
    }
    return checked;
}

}  // namespace btseeker::base
