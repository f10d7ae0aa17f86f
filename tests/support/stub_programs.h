#pragma once
// Stub programs for tests that start other programs: "#!/bin/sh" scripts in a temporary
// folder, and recorders that keep every argument they were given.

#include "support/temp_folder.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace btseeker::testing {

class StubFolder {
public:
    const std::filesystem::path &path() const { return m_folder.path(); }
    std::string file(const std::string &name) const { return m_folder.str(name); }

    // Writes an executable script with the given body; returns its path.
    std::string writeScript(const std::string &name, const std::string &body) const;

    // A script that writes all its arguments, each ending in a NUL, to NAME.args; the
    // file appears whole (it is renamed into place) or not at all.
    std::string writeRecorder(const std::string &name) const;
    bool recorded(const std::string &name) const;
    // The arguments the recorder NAME got, once it has run.
    std::optional<std::vector<std::string>> arguments(const std::string &name) const;
    // The same, waiting until it has run or the time-out passes.
    std::optional<std::vector<std::string>> waitForArguments(
        const std::string &name, std::chrono::milliseconds timeout) const;

private:
    TempFolder m_folder;
};

// The file's content once it exists, waiting for it until the time-out.
std::optional<std::string> waitForFile(const std::string &path,
                                       std::chrono::milliseconds timeout);

}  // namespace btseeker::testing
