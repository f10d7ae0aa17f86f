#include "stub_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace btseeker::tools::testing {

StubFolder::StubFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "btseeker-tools-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

StubFolder::~StubFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string StubFolder::writeScript(const std::string &name, const std::string &body) const
{
    const std::string path = file(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::string StubFolder::writeRecorder(const std::string &name) const
{
    const std::string base = file(name);
    return writeScript(name, "printf '%s' \"$#\" > '" + base + ".count.part'\n"
                             "mv '" + base + ".count.part' '" + base + ".count'\n"
                             "printf '%s' \"$1\" > '" + base + ".arg.part'\n"
                             "mv '" + base + ".arg.part' '" + base + ".arg'");
}

std::optional<std::string> waitForFile(const std::string &path, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

int zombieChildren()
{
    const pid_t self = ::getpid();
    int zombies = 0;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // pid (comm) state ppid ...; comm may hold spaces and parentheses.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (parent == self && state == 'Z')
            ++zombies;
    }
    return zombies;
}

bool waitUntilNoZombies(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (zombieChildren() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace btseeker::tools::testing
