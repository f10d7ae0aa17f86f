#include "support/stub_programs.h"

#include "support/folder_watch.h"

namespace btseeker::testing {

std::string StubFolder::writeScript(const std::string &name, const std::string &body) const
{
    const std::string path = file(name);
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::string StubFolder::writeRecorder(const std::string &name) const
{
    // A loop, not printf '%s\0' "$@": printf would write one empty argument for none.
    const std::string base = file(name);
    return writeScript(name, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + base +
                                 ".args.part'\nmv '" + base + ".args.part' '" + base + ".args'");
}

bool StubFolder::recorded(const std::string &name) const
{
    return std::filesystem::exists(file(name + ".args"));
}

std::optional<std::vector<std::string>> StubFolder::arguments(const std::string &name) const
{
    if (!recorded(name))
        return std::nullopt;
    const std::string bytes = readFile(file(name + ".args"));
    std::vector<std::string> args;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            break;
        args.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::optional<std::vector<std::string>> StubFolder::waitForArguments(
    const std::string &name, std::chrono::milliseconds timeout) const
{
    if (!waitForFile(file(name + ".args"), timeout))
        return std::nullopt;
    return arguments(name);
}

std::optional<std::string> waitForFile(const std::string &path, std::chrono::milliseconds timeout)
{
    FolderWatch folder(std::filesystem::path(path).parent_path());
    if (!folder.until([&] { return std::filesystem::exists(path); }, timeout))
        return std::nullopt;
    return readFile(path);
}

}  // namespace btseeker::testing
