// btseeker-cli files HASH: the play-list rows of a torrent from the video-on-demand
// service, or from its fallback when that lists nothing, as the player shows them.

#include "cli/command.h"
#include "cli/json_output.h"
#include "net/charset.h"
#include "playback/file_list.h"
#include "torrent/magnet.h"

#include <iostream>

namespace btseeker::cli {

namespace {

int runFiles(CommandContext &context)
{
    if (context.args.size() != 1 || context.args.front().empty()) {
        std::cerr << "btseeker-cli files: expected one HASH\n"
                     "usage: btseeker-cli files HASH\n";
        return kExitUsage;
    }
    const config::Settings &settings = context.settings.settings;
    if (settings.vodHost.empty() && settings.vodFallbackHost.empty())
        std::cerr << "btseeker-cli files: warning: no [hosts] vod or vodFallback in the "
                     "settings\n";

    // A magnet link is read as the player reads one.
    const std::string argument = charset::utf8ToGbk(context.args.front());
    const std::string hash =
        torrent::isMagnetLink(argument) ? torrent::readMagnetHash(argument).hash : argument;

    const playback::FileListOutcome outcome =
        playback::runFileListLookup(hash, settings, playback::httpPageFetch());
    if (outcome.failure) {
        std::cerr << jsonText(outcome.failure->caption) << ": " << jsonText(outcome.failure->text)
                  << '\n';
        return kExitFailure;
    }
    if (context.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const playback::FileListRow &row : outcome.rows)
            rows.push_back(jsonText(row.text));
        printJson({{"rows", std::move(rows)}, {"service", serviceName(outcome.service)}});
    } else {
        for (const playback::FileListRow &row : outcome.rows)
            std::cout << jsonText(row.text) << '\n';
    }
    return kExitOk;
}

const bool registered = registerCommand(
    {"files", "HASH", "list a torrent's files through the video-on-demand services", runFiles});

}  // namespace

}  // namespace btseeker::cli
