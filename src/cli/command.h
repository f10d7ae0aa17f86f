#pragma once
// Subcommands of btseeker-cli. Each lives in its own file and registers itself:
//
//   static const bool registered = registerCommand({"infohash", "FILE", "...", runInfohash});

#include "config/settings.h"

#include <string>
#include <vector>

namespace btseeker::cli {

struct CommandContext {
    std::vector<std::string> args;  // arguments after the subcommand, --config and --json taken out
    bool json = false;              // --json given
    config::LoadedSettings settings;
};

// Exit codes shared by all subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 64;

struct Command {
    std::string name;
    std::string usage;    // the arguments, for example "FILE"
    std::string summary;  // one line for --help
    int (*run)(CommandContext &context);
};

bool registerCommand(Command command);
const std::vector<Command> &commands();

}  // namespace btseeker::cli
