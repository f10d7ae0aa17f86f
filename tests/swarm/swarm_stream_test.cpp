// Streaming from a local swarm: magnet forms, seeking, hybrid torrents, a seeder that
// leaves and a peer that comes back, a peer sending bad data beside a good one.

#include "swarm_test_support.h"
#include "swarm_world/announce_tracker.h"
#include "swarm_world/bad_peer.h"
#include "swarm_world/local_seeder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace btseeker::testing;
using btseeker::swarm::Swarm;
using btseeker::swarm::SwarmListing;
using btseeker::swarm::SwarmStatus;

TEST(SwarmStream, EveryMagnetFormListsAndStreamsTheFile)
{
    TempFolder folder;
    AnnounceTracker tracker;
    const SharedFile video = shareSampleVideo(folder, TorrentKind::V1);
    LocalSeeder seeder;
    seeder.seed(video.torrent.torrentFile, video.torrent.contentFolder);
    tracker.setPeerPorts({seeder.port()});
    const std::string tr = "tr=" + tracker.announceUrl();
    const std::string pe = "x.pe=127.0.0.1:" + std::to_string(seeder.port());
    const std::string &hash = video.torrent.infoHash;

    const struct {
        const char *form;
        std::string link;
    } cases[] = {
        {"hex with a tracker", magnetLink(hash, {"dn=sample", tr})},
        {"lower-case hex with a tracker", magnetLink(
                                              [&] {
                                                  std::string lower = hash;
                                                  for (char &c : lower)
                                                      c = static_cast<char>(std::tolower(c));
                                                  return lower;
                                              }(),
                                              {tr})},
        {"base32 with a tracker", magnetLink(base32InfoHash(hash), {tr})},
        {"x.pe only", magnetLink(hash, {pe})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        TempFolder client;
        Swarm swarm(loopbackOptions(client));
        EXPECT_FALSE(swarm.started());
        std::string reason;
        const auto torrent = swarm.open(c.link, reason);
        ASSERT_TRUE(torrent) << reason;
        EXPECT_TRUE(swarm.started());
        EXPECT_EQ(torrent->infoHash(), hash);
        SwarmListing listing;
        const auto stream = openWhenListed(*torrent, 0, &listing);
        ASSERT_TRUE(stream);
        EXPECT_EQ(listing.infoHash, hash);
        EXPECT_EQ(listing.name, "sample.mp4");
        ASSERT_EQ(listing.files.size(), 1u);
        EXPECT_EQ(listing.files[0].path, "sample.mp4");
        EXPECT_EQ(listing.files[0].size, static_cast<long long>(video.bytes.size()));
        EXPECT_TRUE(readRange(*stream, 0) == video.bytes);
        EXPECT_TRUE(torrent->fileComplete(0));
        EXPECT_EQ(readFile(torrent->filePath(0)), video.bytes);
    }
}

TEST(SwarmStream, SeekToEightyPercentThenBackGivesTheRightBytes)
{
    TempFolder folder;
    const SharedFile file = shareBytes(folder, "film.bin", patternBytes(3 * 1024 * 1024, 7));
    LocalSeeder seeder;
    seeder.seed(file.torrent.torrentFile, file.torrent.contentFolder);

    const ClientStream client = streamFrom(folder, file.torrent.torrentFile.string());
    ASSERT_TRUE(client.stream);
    const auto &torrent = client.torrent;
    const auto &stream = client.stream;
    std::string reason;
    torrent->addPeer("127.0.0.1", seeder.port());
    const long long eighty = stream->size() * 8 / 10 + 123;  // not on a piece boundary
    EXPECT_TRUE(readRange(*stream, eighty, eighty + 100000) == file.bytes.substr(eighty, 100000));
    EXPECT_TRUE(readRange(*stream, 0) == file.bytes);
    {
        char byte = 0;
        EXPECT_EQ(stream->read(stream->size(), &byte, 1).outcome,
                  btseeker::swarm::StreamRead::Outcome::End);
    }
}

TEST(SwarmStream, HybridTorrentListsItsFilesWithoutPadding)
{
    TempFolder folder;
    const std::string first = patternBytes(40000, 1);  // not a whole number of pieces
    std::filesystem::create_directories(folder.path() / "content" / "pair");
    writeFile(folder.path() / "content" / "pair" / "a.bin", first);
    writeFile(folder.path() / "content" / "pair" / "b.mp4", readFile(BTSEEKER_SAMPLE_VIDEO));
    const MadeTorrent made = makeTorrent(folder.path() / "content", "pair", TorrentKind::Hybrid,
                                         16 * 1024, {}, folder.path() / "pair.torrent");
    LocalSeeder seeder;
    seeder.seed(made.torrentFile, made.contentFolder);

    Swarm swarm(loopbackOptions(folder));
    std::string reason;
    const auto torrent = swarm.open(
        magnetLink(made.infoHash, {"x.pe=127.0.0.1:" + std::to_string(seeder.port())}), reason);
    ASSERT_TRUE(torrent) << reason;
    SwarmListing listing;
    const auto stream = openWhenListed(*torrent, 1, &listing);
    ASSERT_TRUE(stream);
    ASSERT_EQ(listing.files.size(), 2u);
    EXPECT_EQ(listing.files[0].path, "pair/a.bin");
    EXPECT_EQ(listing.files[0].size, 40000);
    EXPECT_EQ(listing.files[1].index, 1);
    EXPECT_EQ(listing.files[1].path, "pair/b.mp4");
    EXPECT_TRUE(readRange(*stream, 0) == readFile(BTSEEKER_SAMPLE_VIDEO));
    EXPECT_FALSE(torrent->fileComplete(0));  // only the file asked for downloads
}

TEST(SwarmStream, SeederLeavingMidStreamAndAPeerComingBack)
{
    TempFolder folder;
    AnnounceTracker tracker;
    const std::size_t size = 2 * 1024 * 1024;
    const SharedFile file =
        shareBytes(folder, "film.bin", patternBytes(size, 3), {tracker.announceUrl()});
    // The first seeder holds the first half only.
    TempFolder half;
    std::filesystem::create_directories(half.path());
    writeFile(half.path() / "film.bin", file.bytes.substr(0, size / 2) + std::string(size / 2, '\0'));

    TempFolder client;
    Swarm swarm(loopbackOptions(client));
    std::string reason;
    const auto torrent = swarm.open(file.torrent.torrentFile, reason);
    ASSERT_TRUE(torrent) << reason;
    const auto stream = openWhenListed(*torrent, 0);
    ASSERT_TRUE(stream);
    {
        LocalSeeder leaving;
        leaving.seed(file.torrent.torrentFile, half.str(), false);
        tracker.setPeerPorts({leaving.port()});
        torrent->addPeer("127.0.0.1", leaving.port());
        EXPECT_TRUE(readRange(*stream, 0, size / 2) == file.bytes.substr(0, size / 2));
    }
    tracker.setPeerPorts({});
    LocalSeeder returning;
    returning.seed(file.torrent.torrentFile, file.torrent.contentFolder);
    returning.connectTo(swarm.listenPort());
    EXPECT_TRUE(readRange(*stream, size / 2) == file.bytes.substr(size / 2));
}

TEST(SwarmStream, BadDataFailsItsCheckAndComesAgainFromAGoodPeer)
{
    TempFolder folder;
    const std::size_t size = 1024 * 1024;
    const SharedFile file = shareBytes(folder, "film.bin", patternBytes(size, 5));
    BadPeer bad(file.torrent.infoHash, static_cast<int>(size / (16 * 1024)));
    LocalSeeder good;
    good.seed(file.torrent.torrentFile, file.torrent.contentFolder);

    const ClientStream client = streamFrom(folder, file.torrent.torrentFile.string());
    ASSERT_TRUE(client.stream);
    const auto &torrent = client.torrent;
    const auto &stream = client.stream;
    std::string reason;
    std::string streamed;
    std::thread reader([&] { streamed = readRange(*stream, 0); });
    torrent->addPeer("127.0.0.1", bad.port());
    const bool failedCheck = torrent->waitUntil(
        [](const SwarmStatus &status) { return status.hashFailures > 0; }, std::chrono::seconds(60));
    torrent->addPeer("127.0.0.1", good.port());
    reader.join();
    EXPECT_TRUE(failedCheck);
    EXPECT_GT(bad.blocksSent(), 0);
    EXPECT_TRUE(streamed == file.bytes);
}

}  // namespace
