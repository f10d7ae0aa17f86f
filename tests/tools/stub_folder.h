#pragma once
// A temporary folder for stub programs that record what they were given.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace btseeker::tools::testing {

class StubFolder {
public:
    StubFolder();
    StubFolder(const StubFolder &) = delete;
    StubFolder &operator=(const StubFolder &) = delete;
    ~StubFolder();

    const std::filesystem::path &path() const { return m_path; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }

    // Writes an executable "#!/bin/sh" script with the given body; returns its path.
    std::string writeScript(const std::string &name, const std::string &body) const;

    // A script that records its argument count in NAME.count and its first
    // argument in NAME.arg (each written whole, then renamed into place).
    std::string writeRecorder(const std::string &name) const;

private:
    std::filesystem::path m_path;
};

// The file's content once it exists, polling until the time-out.
std::optional<std::string> waitForFile(const std::string &path,
                                       std::chrono::milliseconds timeout);

// Children of this process that have ended but were not reaped.
int zombieChildren();

// Polls until no zombie child is left or the time-out passes; true when none is left.
bool waitUntilNoZombies(std::chrono::milliseconds timeout);

}  // namespace btseeker::tools::testing
