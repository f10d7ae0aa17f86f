#pragma once
// The relaunch rule: a process whose first argument is not "qd" starts the program
// again with "qd" in front of its own arguments and ends without a window.

#include <string>
#include <vector>

namespace btseeker::app {

inline constexpr const char *relaunchMarker = "qd";

// True when the arguments (program path not counted) begin with "qd".
bool isRelaunched(const std::vector<std::string> &arguments);

// "qd" followed by every argument in order, each one separate argument.
std::vector<std::string> relaunchArguments(const std::vector<std::string> &arguments);

// Starts program with argv = [program, relaunchArguments(arguments)...] without a
// shell. Refuses (false) when the arguments already begin with "qd", so a relaunched
// process can never relaunch again; false as well when the start failed.
bool relaunchSelf(const std::string &program, const std::vector<std::string> &arguments);

// The value of "--config FILE" or "--config=FILE" anywhere in the arguments; empty
// when there is none.
std::string configPathArgument(const std::vector<std::string> &arguments);

// The path of the running executable (/proc/self/exe), falling back to argv0.
std::string ownExecutablePath(const std::string &argv0);

}  // namespace btseeker::app
