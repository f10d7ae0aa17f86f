// The cache folder's limit, its emptying, and the check that keeps paths inside it.

#include "support/temp_folder.h"
#include "swarm/cache_folder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using btseeker::swarm::CacheFolder;
using btseeker::swarm::staysInside;
using btseeker::testing::listTree;
using btseeker::testing::TempFolder;
using btseeker::testing::writeFile;
namespace fs = std::filesystem;

std::string hashOf(char digit) { return std::string(40, digit); }

// Three torrents of 600 KB, the first the oldest, and a folder that is not a torrent's.
void fillCache(const fs::path &root)
{
    const auto now = fs::file_time_type::clock::now();
    int age = 3;
    for (const char digit : {'A', 'B', 'C'}) {
        fs::create_directories(root / hashOf(digit) / "film");
        writeFile(root / hashOf(digit) / "film" / "part.bin", std::string(600 * 1000, 'x'));
        fs::last_write_time(root / hashOf(digit), now - std::chrono::hours(age--));
    }
    fs::create_directories(root / "notes");
    writeFile(root / "notes" / "big.bin", std::string(2000 * 1000, 'y'));
}

TEST(CacheFolder, OldestTorrentsGoFirstUntilTheLimitHolds)
{
    const struct {
        const char *what;
        std::set<std::string> keep;
        std::vector<std::string> left;
    } cases[] = {
        {"oldest first", {}, {hashOf('B'), hashOf('C'), hashOf('D')}},
        {"a torrent in use stays", {hashOf('A')}, {hashOf('A'), hashOf('C'), hashOf('D')}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        fillCache(folder.path());
        CacheFolder cache(folder.path(), 1300 * 1000);
        std::string reason;
        ASSERT_TRUE(cache.prepare(hashOf('D'), c.keep, reason)) << reason;
        std::vector<std::string> left;
        for (const auto &entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename() != "notes")
                left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(fs::exists(folder.path() / "notes" / "big.bin"));
    }
}

TEST(CacheFolder, EmptyingLeavesWhatIsNotATorrentsFolder)
{
    TempFolder folder;
    fillCache(folder.path());
    fs::create_directory_symlink(folder.path() / "notes", folder.path() / hashOf('E'));
    CacheFolder cache(folder.path(), 1);
    cache.empty();
    for (const char digit : {'A', 'B', 'C'})
        EXPECT_FALSE(fs::exists(folder.path() / hashOf(digit)));
    EXPECT_TRUE(fs::is_symlink(folder.path() / hashOf('E')));
    EXPECT_TRUE(fs::exists(folder.path() / "notes" / "big.bin"));
    EXPECT_EQ(cache.bytesOnDisk(), 0);
}

TEST(CacheFolder, PathsStayInside)
{
    const struct {
        const char *path;
        bool inside;
    } cases[] = {
        {"film/a.mkv", true},     {"a/../b", true},          {"../x", false},
        {"a/../../x", false},     {"/etc/passwd", false},    {".", false},
        {"", false},              {"a/./b", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(staysInside("/cache/HASH", c.path), c.inside);
    }
}

}  // namespace
