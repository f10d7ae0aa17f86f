#include "cli/command.h"

#include <algorithm>

namespace btseeker::cli {

namespace {

// Function-local so that registrations from other files' static initialisers
// always find the registry constructed, whatever the link order.
std::vector<Command> &registry()
{
    static std::vector<Command> all;
    return all;
}

}  // namespace

bool registerCommand(Command command)
{
    auto &all = registry();
    const auto sameName = [&](const Command &c) { return c.name == command.name; };
    if (command.name.empty() || !command.run || std::any_of(all.begin(), all.end(), sameName))
        return false;
    const auto after = std::find_if(all.begin(), all.end(),
                                    [&](const Command &c) { return c.name > command.name; });
    all.insert(after, std::move(command));
    return true;
}

const std::vector<Command> &commands() { return registry(); }

}  // namespace btseeker::cli
