// btseeker-cli: global options (--config FILE, --json, --help) may stand
// anywhere; everything else goes to the subcommand named first.

#include "cli/command.h"
#include "config/settings.h"
#include "net/http_fetch.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace btseeker;

struct Invocation {
    std::string configPath;
    bool json = false;
    bool help = false;
    std::string command;
    std::vector<std::string> args;
};

void printUsage(std::ostream &out)
{
    out << "usage: btseeker-cli [--config FILE] [--json] COMMAND [ARGUMENTS]\n"
           "       btseeker-cli --help\n"
           "\n"
           "Commands:\n";
    std::size_t width = 0;
    for (const cli::Command &command : cli::commands())
        width = std::max(width, command.name.size() + 1 + command.usage.size());
    for (const cli::Command &command : cli::commands()) {
        const std::string synopsis = command.name + " " + command.usage;
        out << "  " << synopsis << std::string(width - synopsis.size() + 2, ' ') << command.summary
            << '\n';
    }
    out << "\n"
           "Options:\n"
           "  --config FILE  settings file (default: $BTSEEKER_CONFIG, else\n"
           "                 $XDG_CONFIG_HOME/btseeker/btseeker.ini)\n"
           "  --json         print results as JSON\n"
           "  -h, --help     show this help\n";
}

// Takes the global options out of the arguments; an error text when they are wrong.
std::optional<std::string> parseInvocation(const std::vector<std::string> &arguments,
                                           Invocation &invocation)
{
    constexpr std::string_view configEquals = "--config=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--") {
            // The rest belongs to the subcommand as it stands, "--" included.
            if (invocation.command.empty())
                return "\"--\" before a command";
            invocation.args.insert(invocation.args.end(), arguments.begin() + i, arguments.end());
            break;
        }
        if (argument == "--config") {
            if (i + 1 >= arguments.size())
                return "--config needs a file";
            invocation.configPath = arguments[++i];
        } else if (argument.starts_with(configEquals)) {
            invocation.configPath = argument.substr(configEquals.size());
        } else if (argument == "--json") {
            invocation.json = true;
        } else if (argument == "--help" || argument == "-h") {
            invocation.help = true;
        } else if (!invocation.command.empty()) {
            invocation.args.push_back(argument);
        } else if (argument.size() > 1 && argument.front() == '-') {
            return "unknown option " + argument;
        } else {
            invocation.command = argument;
        }
    }
    return std::nullopt;
}

int usageError(const std::string &message)
{
    std::cerr << "btseeker-cli: " << message << "\n\n";
    printUsage(std::cerr);
    return cli::kExitUsage;
}

void reportProblems(const config::LoadedSettings &loaded, const std::string &configPath)
{
    const std::string file = loaded.path.empty() ? config::settingsPath(configPath) : loaded.path;
    for (const config::SettingsProblem &problem : loaded.problems) {
        std::cerr << file;
        if (problem.line > 0)
            std::cerr << ':' << problem.line;
        std::cerr << ": warning: " << problem.message << '\n';
    }
}

}  // namespace

int main(int argc, char **argv)
{
    Invocation invocation;
    if (auto error = parseInvocation({argv + std::min(argc, 1), argv + argc}, invocation))
        return usageError(*error);
    if (invocation.help) {
        printUsage(std::cout);
        return cli::kExitOk;
    }
    if (invocation.command.empty())
        return usageError("no command given");
    const auto &all = cli::commands();
    const auto command = std::find_if(all.begin(), all.end(), [&](const cli::Command &c) {
        return c.name == invocation.command;
    });
    if (command == all.end())
        return usageError("unknown command " + invocation.command);

    cli::CommandContext context;
    context.args = std::move(invocation.args);
    context.json = invocation.json;
    context.settings = config::loadSettings(invocation.configPath);
    reportProblems(context.settings, invocation.configPath);

    const config::Settings &settings = context.settings.settings;
    net::FetchLimits limits;
    limits.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    limits.requestTimeoutSeconds = settings.requestTimeoutSeconds;
    limits.maxBodyBytes = settings.maxBodyBytes;
    limits.caFile = settings.caFile;
    net::setFetchLimits(limits);

    return command->run(context);
}
