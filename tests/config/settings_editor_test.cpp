#include "config/settings.h"
#include "config/settings_editor.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace btseeker::config;
using btseeker::testing::readFile;
using btseeker::testing::TempFolder;
using btseeker::testing::writeFile;

namespace {

const std::string kUserFile = "; my settings\n"
                              "[hosts]\n"
                              "maker = old.example   \n"
                              "; the tv host, for later\n"
                              "myOwnKey = kept\n"
                              "\n"
                              "[search]\n"
                              "mergeSameTorrents = true\n";

TEST(SettingsEditor, ChangesOneValueAndKeepsEverythingElse)
{
    struct Case {
        const char *name;
        std::string before;
        const char *section, *key, *value;
        std::string after;
    };
    const Case cases[] = {
        {"a value in place", kUserFile, "hosts", "maker", " new.example:8080 ",
         "; my settings\n[hosts]\nmaker = new.example:8080   \n; the tv host, for later\n"
         "myOwnKey = kept\n\n[search]\nmergeSameTorrents = true\n"},
        {"a new key after its section's last key", kUserFile, "hosts", "tv", "tv.example",
         "; my settings\n[hosts]\nmaker = old.example   \n; the tv host, for later\n"
         "myOwnKey = kept\ntv = tv.example\n\n[search]\nmergeSameTorrents = true\n"},
        {"a new section at the end, no newline before", "[hosts]\nmaker = a", "net",
         "connectTimeout", "5", "[hosts]\nmaker = a\n\n[net]\nconnectTimeout = 5\n"},
        {"the last of a key given twice, the one the loader uses",
         "[net]\nconnectTimeout=1\nconnectTimeout=2\n", "net", "connectTimeout", "3",
         "[net]\nconnectTimeout=1\nconnectTimeout=3\n"},
        {"a section given twice: its later part", "[net]\na=1\n[hosts]\n[net]\nb=2\n", "net",
         "requestTimeout", "9", "[net]\na=1\n[hosts]\n[net]\nb=2\nrequestTimeout = 9\n"},
        {"below its commented-out line", "[search]\n; doc\n;parallelSources = false\n; next\n",
         "search", "parallelSources", "true",
         "[search]\n; doc\n;parallelSources = false\nparallelSources = true\n; next\n"},
        {"CRLF lines", "[search]\r\nparallelSources = false\r\n", "search", "parallelSources",
         "true", "[search]\r\nparallelSources = true\r\n"},
        {"an empty file", "", "search", "parallelSources", "true",
         "[search]\nparallelSources = true\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsEditor editor(c.before);
        EXPECT_EQ(editor.set(c.section, c.key, c.value), "");
        EXPECT_EQ(editor.text(), c.after);
        // What was written is what the loader reads.
        const LoadedSettings loaded = parseSettings(editor.text());
        EXPECT_EQ(settingProblem(c.section, c.key, c.value), "");
        for (const SettingsProblem &problem : loaded.problems)
            EXPECT_EQ(problem.message.find("ignored"), std::string::npos) << problem.message;
    }
}

TEST(SettingsEditor, RefusesWhatTheLoaderRefusesWithItsReason)
{
    const std::string file = "[net]\nconnectTimeout = 0\n";
    const std::string loaderSays = parseSettings(file).problems.at(0).message;
    SettingsEditor editor(kUserFile);
    const std::string refused = editor.set("net", "connectTimeout", "0");
    EXPECT_NE(refused, "");
    EXPECT_TRUE(loaderSays.starts_with(refused)) << loaderSays << " / " << refused;
    EXPECT_NE(editor.set("hosts", "maker", "http://x/"), "");
    EXPECT_NE(editor.set("hosts", "noSuchKey", "x"), "");
    EXPECT_EQ(editor.text(), kUserFile);
}

TEST(SettingsFileWrite, KeepsTheLinkAndThePermissions)
{
    TempFolder folder;
    writeFile(folder.path() / "real.ini", "old");
    ::chmod(folder.str("real.ini").c_str(), 0640);
    std::filesystem::create_symlink("real.ini", folder.path() / "link.ini");

    EXPECT_EQ(saveSettingsFile(folder.str("link.ini"), "new"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.ini"));
    EXPECT_EQ(readFile(folder.path() / "real.ini"), "new");
    struct stat written {};
    ::stat(folder.str("real.ini").c_str(), &written);
    EXPECT_EQ(written.st_mode & 0777, 0640u);

    EXPECT_EQ(saveSettingsFile(folder.str("made/btseeker/btseeker.ini"), "x"), "");
    EXPECT_EQ(readFile(folder.path() / "made/btseeker/btseeker.ini"), "x");
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

// A reader that opens the file while it is rewritten gets one whole version.
TEST(SettingsFileWrite, AReaderNeverSeesHalfAFile)
{
    TempFolder folder;
    const std::string path = folder.str("btseeker.ini");
    const std::string versions[] = {std::string(256 * 1024, 'a'), std::string(200 * 1024, 'b')};
    ASSERT_EQ(saveSettingsFile(path, versions[0]), "");

    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int i = 1; i <= 200; ++i)
            EXPECT_EQ(saveSettingsFile(path, versions[i % 2]), "");
        done = true;
    });
    int reads = 0;
    while (!done || reads == 0) {
        const std::string seen = readFile(path);
        ASSERT_TRUE(seen == versions[0] || seen == versions[1]) << seen.size() << " bytes";
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads, 0);
}

}  // namespace
