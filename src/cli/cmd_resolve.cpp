// btseeker-cli resolve HASH INDEX: the stream address and cookie the video-address
// service gives for one entry of a torrent's file list.

#include "cli/command.h"
#include "cli/json_output.h"
#include "net/charset.h"
#include "playback/address_resolution.h"

#include <iostream>

namespace btseeker::cli {

namespace {

int runResolve(CommandContext &context)
{
    if (context.args.size() != 2 || context.args[0].empty() || context.args[1].empty()) {
        std::cerr << "btseeker-cli resolve: expected HASH and INDEX\n"
                     "usage: btseeker-cli resolve HASH INDEX\n";
        return kExitUsage;
    }
    const config::Settings &settings = context.settings.settings;
    if (settings.addressHost.empty())
        std::cerr << "btseeker-cli resolve: warning: no [hosts] address in the settings\n";

    const playback::Resolution resolution = playback::resolveAddress(
        charset::utf8ToGbk(context.args[0]), charset::utf8ToGbk(context.args[1]), settings,
        playback::httpPageFetch());
    if (!resolution.ok) {
        const playback::PlaybackFailure failure =
            resolution.failure.value_or(playback::resolveFailure());
        std::cerr << jsonText(failure.caption) << ": " << jsonText(failure.text) << '\n';
        return kExitFailure;
    }
    if (context.json) {
        printJson(
            {{"cookie", jsonText(resolution.cookie)}, {"address", jsonText(resolution.address)}});
    } else {
        std::cout << "cookie: " << jsonText(resolution.cookie) << '\n'
                  << "address: " << jsonText(resolution.address) << '\n';
    }
    return kExitOk;
}

const bool registered = registerCommand(
    {"resolve", "HASH INDEX", "resolve the stream address of one file of a torrent", runResolve});

}  // namespace

}  // namespace btseeker::cli
