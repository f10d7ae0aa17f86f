#pragma once
// Makes a folder read-only for this process until the object goes. For an
// ordinary user the folder's mode is taken away; root writes through any mode,
// so for root the folder is bind-mounted read-only over itself in a mount
// namespace of this process's own (what children it starts inherit).

#include <string>

namespace btseeker::testing {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // Empty when the folder is read-only now; else why it could not be made so
    // (for a test to skip with).
    const std::string &failure() const { return m_failure; }

private:
    std::string m_folder;
    std::string m_failure;
    bool m_mounted = false;
};

}  // namespace btseeker::testing
