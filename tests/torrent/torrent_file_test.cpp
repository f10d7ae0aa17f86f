#include "base/mapped_file.h"
#include "support/sample_torrents.h"
#include "support/temp_folder.h"
#include "torrent/digest.h"
#include "torrent/magnet.h"
#include "torrent/torrent_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::string_literals;
using btseeker::torrent::TorrentFile;
using namespace btseeker::testing;

namespace {

TEST(Digest, KnownValues)
{
    const struct {
        std::string bytes;
        std::string hex;
    } cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"d4:name11:abcdefghijke", "A5FD6A367D2CFC2A7ABCC58410678FC92CF4A652"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(btseeker::torrent::digestHex(c.bytes), c.hex);
    }
    EXPECT_EQ(btseeker::torrent::digestHex({"a", "", "bc"}), cases[1].hex);
    EXPECT_EQ(btseeker::torrent::bytesToHex("\x00\x0f\x10\xab\xff"s), "000F10ABFF");
}

TEST(TorrentFile, LoadAndInfoHash)
{
    const struct {
        const char *name;
        std::string file;
        bool loads;
        std::vector<std::string> keys;
        std::string info;  // the encoded info dictionary the hash is taken over
        int parsedLength;  // -1: the whole file
        std::string hash;  // expected when fixed; else the digest of info
    } cases[] = {
        {"22-byte info", "d4:infod4:name11:abcdefghijkee", true, {"info"},
         "d4:name11:abcdefghijke", -1, "A5FD6A367D2CFC2A7ABCC58410678FC92CF4A652"},
        {"single file", "d8:announce13:http://t/a/b/4:info" + kSingleFileInfo + "e", true,
         {"announce", "info"}, kSingleFileInfo, -1, kSingleFileHash},
        {"multi file", "d4:info" + kMultiFileInfo + "13:creation datei1700000000ee", true,
         {"info", "creation date"}, kMultiFileInfo, -1,
         kMultiFileHash},
        {"bytes after the dictionary", "d4:info" + kSingleFileInfo + "e\x00garbage\xff"s, true,
         {"info"}, kSingleFileInfo, static_cast<int>(7 + kSingleFileInfo.size() + 1), ""},
        {"never closes", "d4:info" + kSingleFileInfo + "3:key5:value", true, {"info", "key"},
         kSingleFileInfo, -1, ""},
        {"info never closes", "d4:infod4:name1:a", true, {"info"}, "d4:name1:ae", -1,
         "9E3F71178C577DCB032D2D7DFBB436D21769D456"},
        {"first info wins", "d4:infod1:ai1ee4:infod1:ai2eee", true, {"info", "info"},
         "d1:ai1ee", -1, ""},
        {"fault after info", "d4:info" + kSingleFileInfo + "3:badxe", false, {"info", "bad"},
         kSingleFileInfo, 0, ""},
        {"info key without value", "d4:infoe", true, {"info"}, "", -1, ""},
        {"no info", "d8:announce3:urle", true, {"announce"}, "", -1, ""},
        {"Info is not info", "d4:Infodee", true, {"Info"}, "", -1, ""},
        {"over-long string", "d4:infod4:name99:shortee", false, {"info"}, "", 0, ""},
        {"huge length", "d4:info4294967296:xe", false, {"info"}, "", 0, ""},
        {"unterminated info string", "d4:info", false, {"info"}, "", 0, ""},
        {"not a dictionary", "l4:infoe", false, {}, "", 0, ""},
        {"empty file", "", false, {}, "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TorrentFile torrent;
        EXPECT_EQ(torrent.load(c.file), c.loads);
        EXPECT_EQ(torrent.bytes(), c.file);
        EXPECT_EQ(torrent.topKeys(), c.keys);
        if (c.loads) {
            EXPECT_EQ(torrent.parsedLength(),
                      c.parsedLength < 0 ? static_cast<int>(c.file.size()) : c.parsedLength);
        }
        const std::string hash = torrent.infoHash();
        if (c.info.empty()) {
            EXPECT_EQ(hash, "");
            continue;
        }
        const auto info = std::find(c.keys.begin(), c.keys.end(), "info") - c.keys.begin();
        EXPECT_EQ(torrent.topValues().at(info), c.info.substr(1, c.info.size() - 2));
        EXPECT_EQ(hash, c.hash.empty() ? btseeker::torrent::digestHex(c.info) : c.hash);
        EXPECT_EQ(hash.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(hash.size(), 40u);
    }
}

TEST(TorrentFile, TopLevelStringsAreCutAtZeroButInfoKeepsEveryByte)
{
    TorrentFile torrent;
    ASSERT_TRUE(torrent.load("d7:comment5:ab\0cd4:info"s + kSingleFileInfo + "e"));
    EXPECT_EQ(torrent.topValues().at(0), "ab");
    EXPECT_EQ(torrent.topValues().at(1).size(), kSingleFileInfo.size() - 2);
    EXPECT_EQ(torrent.infoHash(), kSingleFileHash);
}

TEST(TorrentFile, ReloadForgetsTheEarlierFile)
{
    TorrentFile torrent;
    ASSERT_TRUE(torrent.load("d4:info" + kSingleFileInfo + "e"));
    const TorrentFile copy = torrent;
    EXPECT_FALSE(torrent.load("not bencode"));
    EXPECT_EQ(torrent.infoHash(), "");
    EXPECT_EQ(copy.infoHash(), kSingleFileHash);
}

TEST(TorrentFile, MappedOrReadTheSameAndCopiesOrMovesKeepTheirBytes)
{
    using btseeker::torrent::TorrentReading;
    TempFolder folder;
    const std::string large = "d8:announce13:http://t/a/b/4:info" + kSingleFileInfo + "e";
    const std::string small = "d4:infod1:ai1eee";  // short enough to live inside a string
    for (const std::string &bytes : {large, small}) {
        SCOPED_TRACE(bytes.size());
        writeFile(folder.path() / "t.torrent", bytes);
        TorrentFile read, mapped;
        std::string reason;
        ASSERT_TRUE(btseeker::torrent::loadTorrentFile(folder.str("t.torrent"), read, reason));
        ASSERT_TRUE(btseeker::torrent::loadTorrentFile(folder.str("t.torrent"), mapped, reason,
                                                       TorrentReading::Map));
        EXPECT_EQ(mapped.bytes(), bytes);
        EXPECT_EQ(mapped.topKeys(), read.topKeys());
        EXPECT_EQ(mapped.topValues(), read.topValues());
        EXPECT_EQ(mapped.infoHash(), read.infoHash());

        const std::string hash = read.infoHash();
        TorrentFile copied = read;
        TorrentFile moved = std::move(read);
        read.load("d4:infod1:bi2eee");
        TorrentFile mappedCopy = mapped;
        mapped = TorrentFile();
        for (const TorrentFile *torrent : {&copied, &moved, &mappedCopy}) {
            EXPECT_EQ(torrent->bytes(), bytes);
            EXPECT_EQ(torrent->infoHash(), hash);
        }
    }
    std::string reason;
    TorrentFile none;
    EXPECT_FALSE(btseeker::torrent::loadTorrentFile(folder.str(), none, reason,
                                                    TorrentReading::Map));
    EXPECT_EQ(reason, "is a directory");
}

TEST(MappedFileDeathTest, AFileCutShortWhileMappedEndsAGuardedProcessWithItsMessage)
{
    TempFolder folder;
    const std::string path = folder.str("cut.torrent");
    writeFile(path, std::string(1 << 20, 'x'));
    EXPECT_EXIT(
        {
            std::string reason;
            const auto mapping = btseeker::base::MappedFile::open(path, 1 << 21, reason);
            btseeker::base::guardMappedReads("cut.torrent changed while it was read\n");
            std::filesystem::resize_file(path, 0);
            volatile char last = mapping->bytes().back();
            (void)last;
            std::exit(0);
        },
        testing::ExitedWithCode(1), "changed while it was read");
}

TEST(Magnet, LinkRule)
{
    const std::string hash40 = "0123456789ABCDEF0123456789abcdef01234567";
    const std::string base32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    const std::string trackers = "&dn=a:b&tr=udp://tracker.test:1337/announce";
    const struct {
        std::string text;
        bool isLink;
        std::string hash;
        bool named;
    } cases[] = {
        {"magnet:?xt=urn:btih:" + hash40, true, hash40, true},
        {"magnet:?xt=urn:btih:" + base32, true, base32, true},
        {"MAGNET:?xt=urn:btih:" + hash40, false, hash40, true},
        {"magnet:?xt=urn:BTIH:" + hash40, false, hash40, true},
        // Display names and trackers carry ":" of their own: the hash parameter counts.
        {"magnet:?xt=urn:btih:" + hash40 + trackers, true, hash40, true},
        {"magnet:?dn=x&tr=udp:y&xt=urn:btih:" + base32.substr(0, 31) + "a", false,
         base32.substr(0, 31) + "a", true},
        // No hash of either form: the text after the last ":", as for any text.
        {"magnet:?xt=urn:btih:ABC123", true, "ABC123", false},
        {"magnet:?xt=urn:btih:ABC123" + trackers, true, "1337/announce", false},
        {"magnet:?xt=urn:btih:" + hash40 + "0", true, hash40 + "0", false},
        {"magnet:?xt=urn:btih:", true, "", false},
        {"magnet:?xt=urn:bti", false, "bti", false},
        {"no colon", false, "no colon", false},
        {"", false, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(btseeker::torrent::isMagnetLink(c.text), c.isLink);
        const btseeker::torrent::MagnetHash read = btseeker::torrent::readMagnetHash(c.text);
        EXPECT_EQ(read.hash, c.hash);
        EXPECT_EQ(read.named, c.named);
    }
}

// Hashes of every length near the two forms', digits outside each alphabet, and both
// letter cases: only 40 hex digits or 32 base32 characters name 20 bytes.
TEST(Magnet, InfoHashDigits)
{
    const std::string hex = "0123456789ABCDEF0123456789abcdef01234567";
    const std::string bytes = "0123456789ABCDEF0123456789ABCDEF01234567";
    const std::string base32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    const std::string base32Bytes = "00443214C74254B635CF84653A56D7C675BE77DF";
    const struct {
        std::string digits;
        std::string bytes;  // in hex; empty for none
    } cases[] = {
        {hex, bytes},
        {bytes, bytes},
        {"0123456789abcdef0123456789abcdef01234567", bytes},
        {hex.substr(0, 39), ""},
        {hex + "0", ""},
        {hex.substr(0, 39) + "g", ""},  // not a hex digit
        {hex.substr(0, 39) + "G", ""},
        {" " + hex.substr(1), ""},
        {base32, base32Bytes},
        {"abcdefghijklmnopqrstuvwxyz234567", base32Bytes},
        {"abcdefghijklmNOPQRSTUVWXYZ234567", base32Bytes},
        {base32.substr(0, 31), ""},
        {base32 + "A", ""},
        {base32.substr(0, 31) + "1", ""},  // outside the alphabet: 0, 1, 8, 9, padding
        {base32.substr(0, 31) + "8", ""},
        {"0" + base32.substr(1), ""},
        {base32.substr(0, 31) + "=", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        const auto decoded = btseeker::torrent::decodeInfoHash(c.digits);
        ASSERT_EQ(decoded.has_value(), !c.bytes.empty());
        if (decoded) {
            EXPECT_EQ(btseeker::torrent::bytesToHex(
                          {reinterpret_cast<const char *>(decoded->data()), decoded->size()}),
                      c.bytes);
        }
    }
}

}  // namespace
