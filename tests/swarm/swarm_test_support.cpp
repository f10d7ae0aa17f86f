#include "swarm_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace btseeker::testing {

swarm::SwarmOptions loopbackOptions(const TempFolder &folder)
{
    swarm::SwarmOptions options;
    options.cacheFolder = folder.str("cache");
    options.dht = false;
    options.localDiscovery = false;
    options.portMapping = false;
    options.listenAddress = "127.0.0.1";
    return options;
}

SharedFile shareBytes(const TempFolder &folder, const std::string &name, std::string bytes,
                      const std::vector<std::string> &trackers)
{
    std::filesystem::create_directories(folder.path() / "content");
    writeFile(folder.path() / "content" / name, bytes);
    SharedFile shared{std::move(bytes), {}};
    shared.torrent = makeTorrent(folder.path() / "content", name, TorrentKind::V1, 16 * 1024,
                                 trackers, folder.path() / (name + ".torrent"));
    return shared;
}

SharedFile shareSampleVideo(const TempFolder &folder, TorrentKind kind,
                            const std::vector<std::string> &trackers)
{
    std::filesystem::create_directories(folder.path() / "content");
    SharedFile shared{readFile(BTSEEKER_SAMPLE_VIDEO), {}};
    writeFile(folder.path() / "content" / "sample.mp4", shared.bytes);
    shared.torrent = makeTorrent(folder.path() / "content", "sample.mp4", kind, 16 * 1024,
                                 trackers, folder.path() / "sample.torrent");
    return shared;
}

std::string readRange(swarm::FileStream &stream, long long from, long long to)
{
    if (to < 0)
        to = stream.size();
    std::string bytes;
    char buffer[64 * 1024];
    while (from < to) {
        const auto wanted = static_cast<std::size_t>(std::min<long long>(sizeof buffer, to - from));
        const swarm::StreamRead read = stream.read(from, buffer, wanted);
        if (read.outcome != swarm::StreamRead::Outcome::Data) {
            ADD_FAILURE() << "read at " << from << " ended: " << static_cast<int>(read.outcome)
                          << " " << read.reason;
            break;
        }
        bytes.append(buffer, read.bytes);
        from += static_cast<long long>(read.bytes);
    }
    return bytes;
}

std::unique_ptr<swarm::FileStream> openWhenListed(swarm::SwarmTorrent &torrent, int index,
                                                  swarm::SwarmListing *listing)
{
    swarm::SwarmListing files;
    std::string reason;
    if (!torrent.waitForFiles(std::chrono::seconds(60), files, reason)) {
        ADD_FAILURE() << "no files: " << reason;
        return nullptr;
    }
    if (listing)
        *listing = files;
    auto stream = torrent.openFile(index, reason);
    if (!stream)
        ADD_FAILURE() << "cannot open file " << index << ": " << reason;
    return stream;
}

ClientStream streamFrom(const TempFolder &folder, const std::string &link, int index)
{
    ClientStream client;
    client.swarm = std::make_unique<swarm::Swarm>(loopbackOptions(folder));
    std::string reason;
    client.torrent = client.swarm->open(link, reason);
    if (!client.torrent)
        ADD_FAILURE() << "cannot open " << link << ": " << reason;
    else
        client.stream = openWhenListed(*client.torrent, index);
    return client;
}

}  // namespace btseeker::testing
