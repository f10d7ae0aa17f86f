#pragma once
// What the swarm tests share: a client swarm kept on loopback, the sample video as a
// torrent, and reading a stream whole.

#include "support/temp_folder.h"
#include "swarm/file_stream.h"
#include "swarm/swarm.h"
#include "swarm_world/made_torrents.h"

#include <string>
#include <vector>

namespace btseeker::testing {

// A client on 127.0.0.1 with its cache in folder/cache, nothing that reaches further.
swarm::SwarmOptions loopbackOptions(const TempFolder &folder);

// The world's sample video (or bytes of its own) as folder/content/NAME and a torrent
// of it in folder/NAME.torrent.
struct SharedFile {
    std::string bytes;
    MadeTorrent torrent;
};
SharedFile shareSampleVideo(const TempFolder &folder, TorrentKind kind,
                            const std::vector<std::string> &trackers = {});
SharedFile shareBytes(const TempFolder &folder, const std::string &name, std::string bytes,
                      const std::vector<std::string> &trackers = {});

// The stream's bytes in [from, to) (to -1: the end); stops at the first read that is
// not data, so a short result shows the failure in the test's message.
std::string readRange(swarm::FileStream &stream, long long from, long long to = -1);

// A loopback client of its own streaming file index of link. The test has failed
// when stream is null.
struct ClientStream {
    std::unique_ptr<swarm::Swarm> swarm;
    std::unique_ptr<swarm::SwarmTorrent> torrent;
    std::shared_ptr<swarm::FileStream> stream;
};
ClientStream streamFrom(const TempFolder &folder, const std::string &link, int index = 0);

// Waits for the files and opens file index; fails the test when either does not work.
std::unique_ptr<swarm::FileStream> openWhenListed(swarm::SwarmTorrent &torrent, int index,
                                                  swarm::SwarmListing *listing = nullptr);

}  // namespace btseeker::testing
