// btseeker-cli infohash FILE: the info hash of a .torrent file.

#include "base/mapped_file.h"
#include "cli/command.h"
#include "cli/json_output.h"
#include "torrent/torrent_file.h"

#include <iostream>

namespace btseeker::cli {

namespace {

int usageError(const std::string &message)
{
    std::cerr << "btseeker-cli infohash: " << message << "\nusage: btseeker-cli infohash FILE\n";
    return kExitUsage;
}

int runInfohash(CommandContext &context)
{
    std::vector<std::string> args = context.args;
    if (!args.empty() && args.front() == "--")
        args.erase(args.begin());
    else if (!args.empty() && args.front().size() > 1 && args.front().front() == '-')
        return usageError("unknown option " + args.front());
    if (args.size() != 1)
        return usageError(args.empty() ? "no file given" : "one file only");
    const std::string &path = args.front();

    // Mapped, not read: the tool hashes a file once and ends, so the copy and fresh
    // memory a read costs would be most of its time for a large torrent.
    base::guardMappedReads("btseeker-cli infohash: " + path + ": changed while it was read\n");
    torrent::TorrentFile file;
    std::string reason;
    if (!torrent::loadTorrentFile(path, file, reason, torrent::TorrentReading::Map)) {
        std::cerr << "btseeker-cli infohash: cannot read " << path << ": " << reason << '\n';
        return kExitFailure;
    }
    const std::string hash = file.infoHash();
    if (hash.empty()) {
        std::cerr << "btseeker-cli infohash: " << path << ": no readable info dictionary\n";
        return kExitFailure;
    }
    if (context.json)
        printJson({{"infoHash", hash}});
    else
        std::cout << hash << '\n';
    return kExitOk;
}

const bool registered = registerCommand(
    {"infohash", "FILE", "print the info hash of a .torrent file (40 upper-case hex digits)",
     runInfohash});

}  // namespace

}  // namespace btseeker::cli
