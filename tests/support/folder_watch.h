#pragma once
// Waiting for what other processes write into a folder, woken by the kernel (inotify)
// when a file in it is created, renamed into place, written or closed, instead of
// looking again at fixed intervals.

#include <chrono>
#include <filesystem>
#include <functional>

namespace btseeker::testing {

class FolderWatch {
public:
    explicit FolderWatch(const std::filesystem::path &folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // Checks condition, then again after each change in the folder, until it holds
    // (true) or the time-out passes (false, after a last check).
    bool until(const std::function<bool()> &condition, std::chrono::milliseconds timeout);

private:
    int m_fd = -1;
};

}  // namespace btseeker::testing
