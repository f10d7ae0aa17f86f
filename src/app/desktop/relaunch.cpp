#include "app/desktop/relaunch.h"

#include <unistd.h>

#include <climits>
#include <string_view>

namespace btseeker::app {

bool isRelaunched(const std::vector<std::string> &arguments)
{
    return !arguments.empty() && arguments.front() == relaunchMarker;
}

std::vector<std::string> relaunchArguments(const std::vector<std::string> &arguments)
{
    std::vector<std::string> result;
    result.reserve(arguments.size() + 1);
    result.emplace_back(relaunchMarker);
    result.insert(result.end(), arguments.begin(), arguments.end());
    return result;
}

void startRelaunched(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<std::string> args =
        isRelaunched(arguments) ? arguments : relaunchArguments(arguments);
    args.insert(args.begin(), program);
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
}

bool relaunchSelf(const std::string &program, const std::vector<std::string> &arguments)
{
    if (isRelaunched(arguments) || program.empty())
        return false;
    startRelaunched(program, arguments);
    return false;  // still here: the program could not be started
}

std::string configPathArgument(const std::vector<std::string> &arguments)
{
    constexpr std::string_view option = "--config";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view arg = arguments[i];
        if (arg == option && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arg.size() > option.size() && arg.substr(0, option.size()) == option
            && arg[option.size()] == '=')
            return std::string(arg.substr(option.size() + 1));
    }
    return {};
}

std::string ownExecutablePath(const std::string &argv0)
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return argv0;
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace btseeker::app
