#include "support/read_only_folder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace btseeker::testing {

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : m_folder(std::move(folder))
{
    if (::geteuid() != 0) {
        if (::chmod(m_folder.c_str(), 0555) != 0)
            m_failure = std::string("chmod: ") + std::strerror(errno);
        return;
    }
    const auto failed = [&](const char *step) {
        m_failure = std::string(step) + ": " + std::strerror(errno)
                    + " (root needs a mount namespace for a read-only folder)";
    };
    if (::unshare(CLONE_NEWNS) != 0) {
        failed("unshare");
        return;
    }
    // Mounts made here must not reach the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        failed("making / private");
        return;
    }
    if (::mount(m_folder.c_str(), m_folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        failed("bind mount");
        return;
    }
    m_mounted = true;
    if (::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
        != 0)
        failed("read-only remount");
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
    else if (::geteuid() != 0)
        ::chmod(m_folder.c_str(), 0755);
}

}  // namespace btseeker::testing
