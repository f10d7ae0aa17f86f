// How the swarm behaves around the streams: nothing made before first use, bad links,
// Stop while the metadata is fetched, opens from several threads, hostile names, and
// the cache at the end.

#include "swarm_test_support.h"
#include "swarm_world/local_seeder.h"

#include <libtorrent/bencode.hpp>
#include <libtorrent/entry.hpp>
#include <libtorrent/hasher.hpp>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <latch>
#include <thread>

namespace {

using namespace btseeker::testing;
using btseeker::swarm::Swarm;
using btseeker::swarm::SwarmListing;
namespace fs = std::filesystem;

int threadCount() { return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/task"), {})); }

TEST(SwarmConduct, AnUnusedSwarmMakesNoThreadAndNoFolder)
{
    TempFolder folder;
    const int before = threadCount();
    {
        Swarm swarm(loopbackOptions(folder));
        EXPECT_FALSE(swarm.started());
        EXPECT_EQ(threadCount(), before);
        EXPECT_EQ(swarm.listenPort(), 0);
    }
    EXPECT_FALSE(fs::exists(folder.path() / "cache"));
}

TEST(SwarmConduct, BadLinksAndFilesSayWhy)
{
    TempFolder folder;
    writeFile(folder.path() / "junk.torrent", "d4:infoi3ee");
    const struct {
        std::string link;
        std::string reason;
    } cases[] = {
        {"magnet:?xt=urn:btih:XYZ", "not a magnet link"},
        {"magnet:?dn=nohash", "not a magnet link"},
        {folder.str("missing.torrent"), "cannot read the torrent file"},
        {folder.str("junk.torrent"), "cannot read the torrent file"},
    };
    Swarm swarm(loopbackOptions(folder));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        std::string reason;
        EXPECT_FALSE(swarm.open(c.link, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    EXPECT_FALSE(swarm.started());  // a link that cannot be read starts nothing
}

TEST(SwarmConduct, StopDuringTheMetadataFetchEndsTheWait)
{
    // A peer that takes the connection and never says anything.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length);

    TempFolder folder;
    Swarm swarm(loopbackOptions(folder));
    std::string reason;
    const auto torrent = swarm.open(
        magnetLink(std::string(40, 'A'), {"x.pe=127.0.0.1:" + std::to_string(ntohs(address.sin_port))}),
        reason);
    ASSERT_TRUE(torrent) << reason;
    bool listed = true;
    std::string why;
    std::thread waiting([&] {
        SwarmListing listing;
        listed = torrent->waitForFiles(std::chrono::minutes(5), listing, why);
    });
    pollfd connecting{silent, POLLIN, 0};
    EXPECT_EQ(::poll(&connecting, 1, 60 * 1000), 1);  // the fetch is under way
    const int connection = ::accept4(silent, nullptr, nullptr, SOCK_CLOEXEC);
    torrent->stop();
    waiting.join();
    EXPECT_FALSE(listed);
    EXPECT_EQ(why, "stopped");
    SwarmListing listing;
    EXPECT_FALSE(torrent->waitForFiles(std::chrono::milliseconds(1), listing, why));
    EXPECT_FALSE(torrent->openFile(0, why));
    ::close(connection);
    ::close(silent);
}

TEST(SwarmConduct, ThreadsOpeningOneTorrentMeetOneAfterTheOtherAndNoneOpensAfterTheEnd)
{
    TempFolder folder;
    const std::string link = magnetLink(std::string(40, 'B'), {});
    {
        Swarm ended(loopbackOptions(folder));
        ended.shutDown();
        std::string reason;
        EXPECT_FALSE(ended.open(link, reason));
        EXPECT_EQ(reason, "the swarm session has ended");
        EXPECT_FALSE(ended.started());
    }

    // Each add replaces the one before it: one torrent is left, none is refused.
    Swarm swarm(loopbackOptions(folder));
    constexpr int kThreads = 6;
    std::latch ready(kThreads);
    std::vector<std::unique_ptr<btseeker::swarm::SwarmTorrent>> torrents(kThreads);
    std::vector<std::string> reasons(kThreads);
    std::vector<std::thread> opening;
    for (int i = 0; i < kThreads; ++i) {
        opening.emplace_back([&, i] {
            ready.arrive_and_wait();
            torrents[static_cast<std::size_t>(i)] = swarm.open(link, reasons[static_cast<std::size_t>(i)]);
        });
    }
    for (std::thread &thread : opening)
        thread.join();
    int live = 0;
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_TRUE(torrents[static_cast<std::size_t>(i)]) << reasons[static_cast<std::size_t>(i)];
        live += torrents[static_cast<std::size_t>(i)]->status().stopped ? 0 : 1;
    }
    EXPECT_EQ(live, 1);
    swarm.shutDown();
    std::string reason;
    EXPECT_FALSE(swarm.open(link, reason));
    EXPECT_EQ(reason, "the swarm session has ended");
}

TEST(SwarmConduct, NoMetadataWithinTheTimeSaysSo)
{
    TempFolder folder;
    Swarm swarm(loopbackOptions(folder));
    std::string reason;
    const auto torrent = swarm.open(magnetLink(std::string(40, 'B'), {}), reason);
    ASSERT_TRUE(torrent) << reason;
    SwarmListing listing;
    EXPECT_FALSE(torrent->waitForFiles(std::chrono::seconds(1), listing, reason));
    EXPECT_EQ(reason, "no metadata from the peers within 1 seconds");
}

// A torrent written by hand: the names libtorrent's tools would never make.
struct HandMadeTorrent {
    fs::path file;
    std::vector<std::string> contents;
};

HandMadeTorrent handMadeTorrent(const fs::path &file,
                                const std::vector<std::vector<std::string>> &paths,
                                std::size_t fileSize)
{
    HandMadeTorrent made{file, {}};
    lt::entry info(lt::entry::dictionary_t);
    info["name"] = "hostile";
    info["piece length"] = 16 * 1024;
    lt::entry::list_type files;
    std::string all;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        lt::entry entry(lt::entry::dictionary_t);
        entry["length"] = static_cast<std::int64_t>(fileSize);
        lt::entry::list_type path;
        for (const std::string &element : paths[i])
            path.emplace_back(element);
        entry["path"] = path;
        files.push_back(entry);
        made.contents.push_back(patternBytes(fileSize, static_cast<unsigned>(i)));
        all += made.contents.back();
    }
    info["files"] = files;
    std::string pieces;
    for (std::size_t at = 0; at < all.size(); at += 16 * 1024) {
        const auto hash = lt::hasher(all.data() + at, static_cast<int>(std::min<std::size_t>(16 * 1024, all.size() - at))).final();
        pieces.append(hash.data(), hash.size());
    }
    info["pieces"] = pieces;
    lt::entry torrent(lt::entry::dictionary_t);
    torrent["info"] = info;
    std::string bytes;
    lt::bencode(std::back_inserter(bytes), torrent);
    writeFile(file, bytes);
    return made;
}

// Relative, no ".." step, no control bytes.
bool plainPath(const std::string &path)
{
    const fs::path steps(path);
    return !path.empty() && steps.is_relative()
           && std::none_of(steps.begin(), steps.end(), [](const fs::path &step) { return step == ".."; })
           && std::none_of(path.begin(), path.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

TEST(SwarmConduct, HostileNamesStayInsideTheCache)
{
    TempFolder folder;
    const HandMadeTorrent made = handMadeTorrent(
        folder.path() / "hostile.torrent",
        {{"..", "..", "escape.bin"}, {"/tmp/absolute.bin"}, {"ctl\x01\x1b[31m.bin"},
         {"sub", "..", "..", "..", "up.bin"}, {"C:\\windows.bin"}},
        5000);
    // The seeder finds its files where libtorrent's own cleaning puts them.
    LocalSeeder seeder;
    {
        TempFolder probe;
        Swarm lister(loopbackOptions(probe));
        std::string reason;
        const auto torrent = lister.open(made.file.string(), reason);
        ASSERT_TRUE(torrent) << reason;
        for (std::size_t i = 0; i < made.contents.size(); ++i) {
            const fs::path inCache = torrent->filePath(static_cast<int>(i));
            const fs::path relative = inCache.lexically_relative(probe.path() / "cache");
            const fs::path inSeed = folder.path() / "seed" / relative.lexically_relative(*relative.begin());
            fs::create_directories(inSeed.parent_path());
            writeFile(inSeed, made.contents[i]);
        }
    }
    seeder.seed(made.file.string(), folder.str("seed"));

    Swarm swarm(loopbackOptions(folder));
    std::string reason;
    const auto torrent = swarm.open(made.file.string(), reason);
    ASSERT_TRUE(torrent) << reason;
    SwarmListing listing;
    ASSERT_TRUE(torrent->waitForFiles(std::chrono::seconds(10), listing, reason)) << reason;
    ASSERT_EQ(listing.files.size(), made.contents.size());
    torrent->addPeer("127.0.0.1", seeder.port());
    for (const auto &file : listing.files) {
        SCOPED_TRACE(file.path);
        EXPECT_TRUE(plainPath(file.path));
        const auto stream = torrent->openFile(file.index, reason);
        ASSERT_TRUE(stream) << reason;
        EXPECT_TRUE(readRange(*stream, 0) == made.contents[static_cast<std::size_t>(file.index)]);
    }
    for (const std::string &path : listTree(folder.path())) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(path.starts_with("cache") || path.starts_with("seed")
                    || path == "hostile.torrent");
    }
}

TEST(SwarmConduct, ATorrentOfOneHundredThousandFilesIsListed)
{
    TempFolder folder;
    std::vector<std::vector<std::string>> paths;
    for (int i = 0; i < 100000; ++i)
        paths.push_back({"d" + std::to_string(i % 100), i % 1000 == 0 ? "../f" + std::to_string(i) : "f" + std::to_string(i)});
    const HandMadeTorrent made = handMadeTorrent(folder.path() / "many.torrent", paths, 1);
    Swarm swarm(loopbackOptions(folder));
    std::string reason;
    const auto torrent = swarm.open(made.file.string(), reason);
    ASSERT_TRUE(torrent) << reason;
    SwarmListing listing;
    ASSERT_TRUE(torrent->waitForFiles(std::chrono::seconds(10), listing, reason)) << reason;
    ASSERT_EQ(listing.files.size(), 100000u);
    for (const auto &file : listing.files)
        ASSERT_TRUE(plainPath(file.path)) << file.path;
}

// The kernel's own "no space left" for every write to the cache's copy of the file:
// the file is made beforehand as a link to /dev/full, which takes no privilege.
TEST(SwarmConduct, AFullCacheDiskStopsTheStreamAndSaysSo)
{
    TempFolder folder;
    const SharedFile file = shareBytes(folder, "film.bin", patternBytes(200000, 4));
    LocalSeeder seeder;
    seeder.seed(file.torrent.torrentFile, file.torrent.contentFolder);
    fs::create_directories(folder.path() / "cache" / file.torrent.infoHash);
    fs::create_symlink("/dev/full", folder.path() / "cache" / file.torrent.infoHash / "film.bin");
    Swarm swarm(loopbackOptions(folder));
    std::string reason;
    const auto torrent = swarm.open(file.torrent.torrentFile, reason);
    ASSERT_TRUE(torrent) << reason;
    const auto stream = openWhenListed(*torrent, 0);
    ASSERT_TRUE(stream);
    torrent->addPeer("127.0.0.1", seeder.port());
    char buffer[1024];
    const auto read = stream->read(0, buffer, sizeof buffer);
    EXPECT_EQ(read.outcome, btseeker::swarm::StreamRead::Outcome::Failed);
    EXPECT_EQ(read.reason, "the disk of the cache folder is full");
    EXPECT_EQ(torrent->status().failure, "the disk of the cache folder is full");
    EXPECT_EQ(stream->read(0, buffer, sizeof buffer).outcome,
              btseeker::swarm::StreamRead::Outcome::Failed);  // it stays stopped
}

TEST(SwarmConduct, TheCacheIsEmptiedAtTheEndUnlessKept)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "emptied");
        TempFolder folder;
        const SharedFile file = shareBytes(folder, "film.bin", patternBytes(100000, 9));
        LocalSeeder seeder;
        seeder.seed(file.torrent.torrentFile, file.torrent.contentFolder);
        auto options = loopbackOptions(folder);
        options.keepFiles = keep;
        Swarm swarm(options);
        std::string reason;
        const auto torrent = swarm.open(file.torrent.torrentFile, reason);
        ASSERT_TRUE(torrent) << reason;
        const auto stream = openWhenListed(*torrent, 0);
        ASSERT_TRUE(stream);
        torrent->addPeer("127.0.0.1", seeder.port());
        EXPECT_TRUE(readRange(*stream, 0) == file.bytes);
        const fs::path path = torrent->filePath(0);
        swarm.shutDown();
        EXPECT_EQ(fs::exists(path), keep);
        char byte = 0;
        EXPECT_EQ(stream->read(0, &byte, 1).outcome, btseeker::swarm::StreamRead::Outcome::Cancelled);
    }
}

}  // namespace
