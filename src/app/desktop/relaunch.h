#pragma once
// The relaunch rule: a process whose first argument is not "qd" becomes the program
// again with "qd" in front of its own arguments: the process image is replaced, so no
// first process stays behind waiting and no window is ever shown before it.

#include <string>
#include <vector>

namespace btseeker::app {

inline constexpr const char *relaunchMarker = "qd";

// True when the arguments (program path not counted) begin with "qd".
bool isRelaunched(const std::vector<std::string> &arguments);

// "qd" followed by every argument in order, each one separate argument.
std::vector<std::string> relaunchArguments(const std::vector<std::string> &arguments);

// Replaces this process with program, its arguments beginning with "qd": arguments as
// they are when they already do, relaunchArguments(arguments) otherwise. Without a
// shell, with the same environment; returns only when the program could not be
// executed (errno tells).
void startRelaunched(const std::string &program, const std::vector<std::string> &arguments);

// Replaces this process with program, argv = [program, relaunchArguments(arguments)...],
// without a shell, with the same environment; returns only when it could not. Refuses
// (false) when the arguments already begin with "qd", so a relaunched process can never
// relaunch again; false as well when the program could not be executed (errno tells).
bool relaunchSelf(const std::string &program, const std::vector<std::string> &arguments);

// The value of "--config FILE" or "--config=FILE" anywhere in the arguments; empty
// when there is none.
std::string configPathArgument(const std::vector<std::string> &arguments);

// The path of the running executable (/proc/self/exe), falling back to argv0.
std::string ownExecutablePath(const std::string &argv0);

}  // namespace btseeker::app
