// btseeker-cli history [--clear]: the plays the desktop program keeps, newest first.

#include "base/terminal_text.h"
#include "cli/command.h"
#include "cli/json_output.h"
#include "cli/result_text.h"
#include "history/history_store.h"
#include "history/play_key.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace btseeker::cli {

namespace {

int usageError(const std::string &message)
{
    std::cerr << "btseeker-cli history: " << message
              << "\nusage: btseeker-cli history [--clear]\n";
    return kExitUsage;
}

// "2026-12-30T14:41:46Z": ISO 8601, in UTC.
std::string isoTime(std::int64_t ms)
{
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void print(const std::vector<history::Play> &plays, bool json)
{
    if (json) {
        Json list = Json::array();
        for (const history::Play &play : plays) {
            // Keys are paths and addresses as the system spells them; titles are
            // the app's text.
            list.push_back({{"key", play.key},
                            {"title", jsonText(play.title)},
                            {"positionMs", play.positionMs},
                            {"durationMs", play.durationMs},
                            {"lastPlayed", isoTime(play.lastPlayedMs)}});
        }
        printJson(list);
        return;
    }
    for (const history::Play &play : plays) {
        std::cout << isoTime(play.lastPlayedMs) << "  " << history::clockText(play.positionMs) << " / "
                  << history::clockText(play.durationMs) << "  " << terminalText(play.title) << "  "
                  << base::escapeControlBytes(play.key) << '\n';
    }
}

int runHistory(CommandContext &context)
{
    bool clear = false;
    for (const std::string &argument : context.args) {
        if (argument == "--clear")
            clear = true;
        else
            return usageError(argument.starts_with("-") ? "unknown option " + argument
                                                        : "no arguments expected");
    }
    const std::string path = history::historyPath();
    std::error_code error;
    if (!path.empty() && !std::filesystem::exists(path, error)) {
        if (!clear)
            print({}, context.json);  // nothing kept yet: no store is made for asking
        return kExitOk;
    }
    history::Store store(path);
    if (!store.notice().empty())
        std::cerr << "btseeker-cli history: " << store.notice() << '\n';
    if (!store.available())
        return kExitFailure;
    if (clear) {
        if (!store.clearPlays()) {
            std::cerr << "btseeker-cli history: " << store.failure() << '\n';
            return kExitFailure;
        }
        return kExitOk;
    }
    print(store.plays(), context.json);
    return kExitOk;
}

const bool registered = registerCommand(
    {"history", "[--clear]",
     "list the plays the desktop program keeps, newest first; --clear empties them",
     runHistory});

}  // namespace

}  // namespace btseeker::cli
