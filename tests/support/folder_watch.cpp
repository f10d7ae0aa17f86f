#include "support/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

namespace btseeker::testing {

FolderWatch::FolderWatch(const std::filesystem::path &folder)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    constexpr auto changes = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE;
    if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), changes) < 0)
        throw std::runtime_error("cannot watch " + folder.string());
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderWatch::until(const std::function<bool()> &condition,
                        std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return condition();
        pollfd changed{m_fd, POLLIN, 0};
        if (::poll(&changed, 1, static_cast<int>(left.count()) + 1) > 0) {
            char events[4096];
            while (::read(m_fd, events, sizeof events) > 0) {
            }
        }
    }
}

}  // namespace btseeker::testing
