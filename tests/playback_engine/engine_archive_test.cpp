#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "net/charset.h"
#include "playback/engine_archive.h"
#include "stored_zip.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using btseeker::playback::EngineCheck;
using btseeker::playback::EngineFolders;
using btseeker::playback::embeddedEngineArchive;
using btseeker::playback::embeddedEngineLogo;
using btseeker::playback::ensureEngineUnpacked;
using btseeker::playback::extractArchive;
using btseeker::testing::listTree;
using btseeker::testing::makeStoredZip;
using btseeker::testing::readFile;
using btseeker::testing::TempFolder;
using btseeker::testing::writeFile;
using Tree = std::vector<std::string>;

// The archive lives beside the target folder inside one private parent folder, so a
// look at the parent shows anything written outside the target.
class ExtractArchive : public ::testing::Test {
protected:
    std::string archive(const btseeker::testing::ZipEntries &entries)
    {
        writeFile(m_parent.path() / "archive.zip", makeStoredZip(entries));
        return m_parent.str("archive.zip");
    }

    TempFolder m_parent;
    std::string m_target = m_parent.str("target");
};

TEST_F(ExtractArchive, WritesEveryStoredEntryUnderTheTarget)
{
    const std::string binary("\x00\xff\x01PK\x03\x04", 8);
    const std::string path = archive(
        {{"a.txt", "alpha"}, {"codecs/", ""}, {"codecs/b.bin", binary}, {"x/y/z.txt", ""}});

    ASSERT_EQ(extractArchive(path, m_target), 1);

    EXPECT_EQ(listTree(m_target),
              (Tree{"a.txt", "codecs", "codecs/b.bin", "x", "x/y", "x/y/z.txt"}));
    EXPECT_EQ(readFile(m_target + "/a.txt"), "alpha");
    EXPECT_EQ(readFile(m_target + "/codecs/b.bin"), binary);
    // A second run overwrites what is there.
    writeFile(m_target + "/a.txt", "changed by hand");
    ASSERT_EQ(extractArchive(path, m_target), 1);
    EXPECT_EQ(readFile(m_target + "/a.txt"), "alpha");
}

TEST_F(ExtractArchive, RefusesArchivesWithEntriesLeavingTheTarget)
{
    const std::string absolute = m_parent.str("absolute.txt");
    for (const std::string &name :
         {std::string("../escape.txt"), std::string("codecs/../../escape.txt"), std::string(".."),
          absolute, std::string("codecs\\..\\..\\escape.txt"), std::string("C:escape.txt"),
          std::string("c:/escape.txt")}) {
        SCOPED_TRACE(name);
        // The harmless entry comes first: nothing at all may be written.
        const std::string path = archive({{"first.txt", "ok"}, {name, "evil"}});

        EXPECT_EQ(extractArchive(path, m_target), 0);

        EXPECT_EQ(listTree(m_parent.path()), (Tree{"archive.zip"}));
    }
}

TEST_F(ExtractArchive, MissingArgumentsAndDamagedArchives)
{
    const std::string good = archive({{"a.txt", "alpha"}, {"b.txt", "beta"}});
    EXPECT_EQ(extractArchive("", m_target), -1);
    EXPECT_EQ(extractArchive(good, ""), -1);
    EXPECT_EQ(extractArchive(m_parent.str("no-such.zip"), m_target), -1);
    EXPECT_EQ(extractArchive(good, good), -1);  // the target is a file

    const std::string bytes = readFile(good);
    std::string badCrc = bytes;
    badCrc[30 + 5] ^= 0x20;  // first byte of a.txt's data, after its 30-byte header + name
    struct Case {
        const char *label;
        std::string bytes;
    } cases[] = {
        {"not a zip", std::string(200, 'x')},
        {"empty file", ""},
        {"cut short", bytes.substr(0, bytes.size() / 2)},
        {"wrong checksum", badCrc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(m_parent.path() / "damaged.zip", c.bytes);
        EXPECT_EQ(extractArchive(m_parent.str("damaged.zip"), m_target), 0);
    }
}

// The first-run check with TMPDIR pointed at a private folder.
class EngineUnpacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *old = std::getenv("TMPDIR");
        m_oldTmpdir = old != nullptr ? old : "";
        m_hadTmpdir = old != nullptr;
        ::setenv("TMPDIR", m_tmp.str().c_str(), 1);
        fs::create_directories(m_program);
    }

    void TearDown() override
    {
        if (m_hadTmpdir) {
            ::setenv("TMPDIR", m_oldTmpdir.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    TempFolder m_tmp;
    TempFolder m_root;
    std::string m_program = m_root.str("program");
    EngineFolders m_folders{m_program, m_root.str("user/btseeker")};
    std::string m_oldTmpdir;
    bool m_hadTmpdir = false;
};

TEST_F(EngineUnpacking, FirstRunUnpacksIntoTheProgramFolderAndLeavesNoTemporaryFile)
{
    const EngineCheck check = ensureEngineUnpacked(embeddedEngineArchive(), m_folders);

    EXPECT_EQ(check.result, 1);
    EXPECT_TRUE(check.unpacked);
    EXPECT_EQ(check.engineFolder, m_program);
    EXPECT_TRUE(check.text.empty());
    EXPECT_EQ(listTree(m_program), (Tree{"engine.marker", "input.conf", "logo.png", "mpv.conf"}));
    EXPECT_EQ(readFile(m_program + "/logo.png"), std::string(embeddedEngineLogo()));
    EXPECT_EQ(listTree(m_tmp.path()), Tree{});

    // The next start finds the marker and writes nothing.
    fs::remove(m_program + "/mpv.conf");
    const EngineCheck again = ensureEngineUnpacked(embeddedEngineArchive(), m_folders);
    EXPECT_EQ(again.result, 1);
    EXPECT_FALSE(again.unpacked);
    EXPECT_EQ(listTree(m_program), (Tree{"engine.marker", "input.conf", "logo.png"}));
}

TEST_F(EngineUnpacking, MarkerPresentLeavesTheFolderUntouched)
{
    for (const bool inUserFolder : {false, true}) {
        SCOPED_TRACE(inUserFolder ? "user data folder" : "program folder");
        const std::string folder = inUserFolder ? m_folders.userDataFolder : m_program;
        fs::create_directories(folder);
        writeFile(folder + "/engine.marker", "old");

        const EngineCheck check = ensureEngineUnpacked(embeddedEngineArchive(), m_folders);

        EXPECT_EQ(check.result, 1);
        EXPECT_FALSE(check.unpacked);
        EXPECT_EQ(check.engineFolder, folder);
        EXPECT_EQ(listTree(folder), (Tree{"engine.marker"}));
        EXPECT_EQ(readFile(folder + "/engine.marker"), "old");
        fs::remove(folder + "/engine.marker");
    }
}

TEST_F(EngineUnpacking, UnusableProgramFolderFallsBackToTheUserDataFolder)
{
    m_folders.programFolder = m_root.str("missing/program");

    const EngineCheck check = ensureEngineUnpacked(embeddedEngineArchive(), m_folders);

    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(check.engineFolder, m_folders.userDataFolder);
    EXPECT_TRUE(fs::exists(m_folders.userDataFolder + "/engine.marker"));
    EXPECT_FALSE(fs::exists(m_folders.programFolder));
}

TEST_F(EngineUnpacking, FailuresGiveTheFirstRunMessages)
{
    const std::string text = btseeker::charset::gbk("第一次运行初始化失败：请重试！");
    struct Case {
        const char *label;
        std::string archive;
        int result;
        std::string caption;
    } cases[] = {
        {"damaged archive", std::string(500, 'x'), 0, btseeker::charset::gbk("初始化失败")},
        {"unsafe entry", makeStoredZip({{"../x", "y"}}), 0, btseeker::charset::gbk("初始化失败")},
        {"no archive", "", -1, btseeker::charset::gbk("参数错误")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const EngineCheck check = ensureEngineUnpacked(c.archive, m_folders);

        EXPECT_EQ(check.result, c.result);
        EXPECT_FALSE(check.ok());
        EXPECT_EQ(check.text, text);
        EXPECT_EQ(check.caption, c.caption);
        EXPECT_EQ(listTree(m_tmp.path()), Tree{});
        EXPECT_EQ(listTree(m_root.path()), (Tree{"program"}));
    }
}

}  // namespace
