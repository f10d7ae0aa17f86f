// btseeker-cli peer-files LINK: the files of a magnet link or .torrent file, the
// metadata fetched from the swarm when the link holds none.

#include "cli/command.h"
#include "cli/json_output.h"
#include "cli/peer_link.h"

#include <iostream>

namespace btseeker::cli {

namespace {

int runPeerFiles(CommandContext &context)
{
    if (context.args.size() != 1 || context.args.front().empty()) {
        std::cerr << "btseeker-cli peer-files: expected one LINK\n"
                     "usage: btseeker-cli peer-files LINK\n";
        return kExitUsage;
    }
    PeerLink link("peer-files", context.settings.settings);
    if (!link.open(context.args.front()))
        return kExitFailure;
    const swarm::SwarmListing &listing = link.listing();
    if (context.json) {
        Json files = Json::array();
        for (const swarm::SwarmFile &file : listing.files)
            files.push_back({{"index", file.index}, {"path", file.path}, {"size", file.size}});
        printJson({{"infoHash", listing.infoHash}, {"name", listing.name}, {"files", files}});
    } else {
        std::cout << listing.infoHash << ' ' << listing.name << '\n';
        for (const swarm::SwarmFile &file : listing.files)
            std::cout << file.index << '\t' << file.size << '\t' << file.path << '\n';
    }
    return kExitOk;
}

const bool registered = registerCommand(
    {"peer-files", "LINK", "list the files of a magnet link or .torrent file from the swarm",
     runPeerFiles});

}  // namespace

}  // namespace btseeker::cli
