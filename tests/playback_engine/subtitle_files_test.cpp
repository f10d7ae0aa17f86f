#include "playback/subtitle_files.h"
#include "playback/subtitle_load.h"
#include "playback/subtitle_refusal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "support/hostile_inputs.h"
#include "support/temp_folder.h"

namespace btseeker::playback {
namespace {

using namespace std::string_literals;

// "字幕" in each encoding, with an SRT cue around it.
const std::string kUtf8Text = "1\n00:00:01,000 --> 00:00:02,000\n\xE5\xAD\x97\xE5\xB9\x95\n";
const std::string kGbkText = "1\n00:00:01,000 --> 00:00:02,000\n\xD7\xD6\xC4\xBB\n";

std::string utf16(const std::u16string &text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

TEST(SubtitleFiles, DetectsTheCharsetAndConvertsEveryNonUtf8TextToUtf8)
{
    const std::string cue = "1\n00:00:01,000 --> 00:00:02,000\n";
    const std::u16string cue16 = u"1\n00:00:01,000 --> 00:00:02,000\n字幕\n";
    struct Case {
        const char *what;
        std::string bytes;
        SubtitleCharset charset;
        std::optional<std::string> converted;
    };
    const Case cases[] = {
        {"UTF-8", kUtf8Text, SubtitleCharset::Utf8, std::nullopt},
        {"ASCII", cue + "hello\n", SubtitleCharset::Utf8, std::nullopt},
        {"empty", "", SubtitleCharset::Utf8, std::nullopt},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + kUtf8Text, SubtitleCharset::Utf8Bom, kUtf8Text},
        {"GBK", kGbkText, SubtitleCharset::Gb18030, kUtf8Text},
        // A GB18030 four-byte character (U+00A5 is 0x81 0x30 0x84 0x36).
        {"GB18030 four bytes", "\x81\x30\x84\x36", SubtitleCharset::Gb18030, "\xC2\xA5"s},
        {"UTF-16LE", utf16(cue16, false), SubtitleCharset::Utf16LE, kUtf8Text},
        {"UTF-16BE", utf16(cue16, true), SubtitleCharset::Utf16BE, kUtf8Text},
        // GBK bytes that also happen to form valid UTF-8 are taken as UTF-8.
        {"UTF-8 look-alike", "\xC3\xA9", SubtitleCharset::Utf8, std::nullopt},
        // An overlong UTF-8 form is no UTF-8; as GBK it is a character.
        {"overlong UTF-8", "\xC0\xAF", SubtitleCharset::Gb18030, "\xE8\x9C\xA1"s},
        {"UTF-8 surrogate is no UTF-8", "\xED\xA0\x80", SubtitleCharset::Binary,
         std::nullopt},
        {"truncated GBK", "ab\xD7", SubtitleCharset::Binary, std::nullopt},
        {"VobSub pack header", "\x00\x00\x01\xBA\x44"s, SubtitleCharset::Binary, std::nullopt},
        {"NUL inside text", "abc\0def"s, SubtitleCharset::Binary, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detectSubtitleCharset(c.bytes), c.charset);
        EXPECT_EQ(convertedSubtitleText(c.bytes), c.converted);
    }
}

TEST(SubtitleFiles, SubtitleNamesInAnyLetterCase)
{
    for (const char *name : {"a.srt", "A.SRT", "x.Ass", "x.ssa", "y.vtt", "z.sub", "z.IDX",
                             "/path/with.dots/a b.srt"})
        EXPECT_TRUE(isSubtitleName(name)) << name;
    for (const char *name : {"a.mkv", "srt", "a.srt.txt", "a_srt", ""})
        EXPECT_FALSE(isSubtitleName(name)) << name;
}

TEST(SubtitleFiles, SubtitlesBesideAVideoShareItsNameAndComeInNameOrder)
{
    testing::TempFolder folder;
    for (const char *name : {"Movie.2019.mkv", "Movie.2019.srt", "movie.2019.CHS.ASS",
                             "Movie.2019.en.vtt", "Movie.20190.srt", "Movie.srt",
                             "Movie.2019.txt", "Movie.2019.idx", "Movie.2019.sub",
                             "Other.2019.srt", "Movie.2019.x.sub"})
        testing::writeFile(folder.path() / name, "1\n");
    std::filesystem::create_directory(folder.path() / "Movie.2019.folder.srt");

    const auto expect = [&](std::initializer_list<const char *> names) {
        std::vector<std::string> paths;
        for (const char *name : names)
            paths.push_back(folder.str(name));
        return paths;
    };
    EXPECT_EQ(subtitlesBeside(folder.str("Movie.2019.mkv")),
              expect({"Movie.2019.en.vtt", "Movie.2019.idx", "Movie.2019.srt",
                      "Movie.2019.x.sub", "movie.2019.CHS.ASS"}));
    EXPECT_EQ(subtitlesBeside(folder.str("Movie.2019.mkv"), 2).size(), 2u);
    EXPECT_TRUE(subtitlesBeside(folder.str("missing/Movie.2019.mkv")).empty());
}

TEST(SubtitleFiles, OnlyPlainPathsAreLocalMedia)
{
    EXPECT_EQ(localMediaPath("/tmp/a.mkv"), "/tmp/a.mkv");
    EXPECT_EQ(localMediaPath("relative/a.mkv"), "relative/a.mkv");
    EXPECT_EQ(localMediaPath("http://127.0.0.1/a.mkv"), std::nullopt);
    EXPECT_EQ(localMediaPath(""), std::nullopt);
}

// count cues of the form, all starting at start seconds and lasting length seconds.
std::string srtCues(int count, int start, int length, int step = 0)
{
    std::string text;
    char line[64];
    for (int i = 0; i < count; ++i) {
        const int from = start + i * step, to = from + length;
        std::snprintf(line, sizeof line, "%d\n00:%02d:%02d,000 --> 00:%02d:%02d,500\n", i + 1,
                      from / 60, from % 60, to / 60, to % 60);
        text += line + std::string("x\n\n");
    }
    return text;
}

TEST(SubtitleFiles, CuesShownAtOnceAreCountedInEveryFormat)
{
    const std::string assHead = "[Script Info]\n[Events]\nFormat: Layer, Start, End, Style, Text\n";
    struct Case {
        const char *what;
        std::string text;
        std::size_t most;
    } cases[] = {
        {"no cues", "hello\n", 0},
        {"one after another", srtCues(50, 0, 1, 2), 1},
        {"all over the same seconds", srtCues(50, 0, 5), 50},
        {"each overlapping the next", srtCues(50, 0, 3, 2), 2},
        {"CRLF and WebVTT minutes",
         "WEBVTT\r\n\r\n00:01.000 --> 00:04.000\r\na\r\n\r\n00:02.000 --> 00:03.000 "
         "align:start\r\nb\r\n",
         2},
        {"ASS dialogues",
         assHead + "Dialogue: 0,0:00:01.00,0:00:05.00,Default,a\n"
                   "dialogue: 1, 0:00:02.50, 0:00:03.00,Default,b\n"
                   "Dialogue: 0,0:00:05.00,0:00:06.00,Default,c\n",
         2},
        {"ends not after the starts", "00:00:05,000 --> 00:00:01,000\n00:00:05,000 --> 00:00:05,000\n", 0},
        {"timings that are none", "a --> b\n1:2 --> 3:4\n:: --> ::\nDialogue: x\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(subtitleLoad(c.text).mostCues, c.most);
    }
}

TEST(SubtitleFiles, WhatOneInstantDrawsGrowsWithTextSizeBlurAndDrawings)
{
    // A script 260 high: a plain glyph is 20 high there, as is the style's font.
    const std::string head = testing::assScriptHead(480, 260);
    const auto cue = [](const std::string &text) {
        return "Dialogue: 0,0:00:01.00,0:00:05.00,Default,,0,0,0,," + text + "\n";
    };
    struct Case {
        const char *what;
        std::string text;
        double drawn;
    } cases[] = {
        {"SRT: a byte of plain text each", srtCues(3, 0, 5) + srtCues(1, 10, 1), 3},
        {"plain dialogue", head + cue("abcd"), 4},
        {"twice the font size", head + cue("{\\fs40}abcd"), 16},
        {"wider glyphs, also inside an animation", head + cue("{\\t(0,500,\\fscx300)}abcd"), 12},
        {"blur around each glyph", head + cue("{\\blur1}abcd"), 4 * 28.0 * 28 / 400},
        {"a border around each glyph", head + cue("{\\bord5}ab"), 2 * 40.0 * 40 / 400},
        {"a drawing counts its area", head + cue("{\\p1}m 0 0 l 200 0 200 100 0 100"), 50},
        {"at a drawing's scale", head + cue("{\\p3}m 0 0 l 800 0 800 400 0 400"), 50},
        {"a vector clip counts its area",
         head + cue("{\\clip(m 0 0 l 100 0 100 100 0 100)}a"), 1 + 25},
        {"a rectangle clip costs nothing", head + cue("{\\clip(0,0,480,260)}a"), 1},
        {"a style's larger font",
         head.substr(0, head.find("Style:")) + "Style: Big,Arial,60\n" + head.substr(head.find("\n\n[Events]")) + cue("a"),
         9},
        {"a small script resolution enlarges everything",
         head.substr(0, head.find("PlayResY")) + "PlayResY: 26\n" + head.substr(head.find("\n\n[V4+")) + cue("a"),
         100},
        {"SRT font size", "1\n00:00:01,000 --> 00:00:02,000\n<font size=\"44\">a</font>\n",
         (15 + 1 + 6) * (44.0 * 44) / (288.0 / 13 * 288 / 13)},
        {"a number of many digits", head + cue("{\\fs" + std::string(40, '9') + "}a"), 1e48 / 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(subtitleLoad(c.text).mostDrawn, c.drawn, c.drawn * 1e-6);
    }
}

TEST(SubtitleFiles, ReadOnceAndRefusedWhenNoRegularFileTooLargeOrTooCrowded)
{
    testing::TempFolder folder;
    const auto file = [&](const char *name, const std::string &bytes) {
        testing::writeFile(folder.path() / name, bytes);
        return folder.str(name);
    };
    const std::string fifo = folder.str("pipe.srt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string vobsub = "\x00\x00\x01\xBA" + std::string(100, '\0');
    struct Case {
        const char *what;
        std::string path;
        std::string source;  // "" when refused
        std::string refusal;
        std::string caption = {};  // the refusal's caption on the video
    } cases[] = {
        {"UTF-8 as its text", file("a.srt", kUtf8Text), "memory://" + kUtf8Text, ""},
        {"GBK converted", file("g.srt", kGbkText), "memory://" + kUtf8Text, ""},
        {"at the limit of cues", file("c.srt", srtCues(int(kMostOverlappingCues), 0, 5)), "*", ""},
        {"one cue too many", file("d.srt", srtCues(int(kMostOverlappingCues) + 1, 0, 5)), "",
         "more than 300 cues at once", "字幕未加载：d.srt（同一时刻超过 300 条字幕）"},
        {"too much to draw at once",
         file("b.ass", "[Script Info]\nPlayResY: 360\n[Events]\n"
                       "Dialogue: 0,0:00:01.00,0:00:05.00,Default,,0,0,0,,{\\fscx9000\\fscy9000}ab\n"),
         "", "too much to draw at one instant", "字幕未加载：b.ass（同一时刻要画的字太多）"},
        {"larger than the limit", file("l.srt", srtCues(1, 0, 1) + std::string(kMostSubtitleBytes, 'x')),
         "", "larger than 8 MiB", "字幕未加载：l.srt（超过 8 MiB）"},
        {"a FIFO without a writer", fifo, "", "not a regular file", "字幕未加载：pipe.srt（不是普通文件）"},
        {"a folder", folder.str(), "", "is a directory", "字幕未加载：（是文件夹）"},
        {"missing", folder.str("none.srt"), "", "cannot open: No such file or directory",
         "字幕未加载：none.srt（无法打开：文件不存在）"},
        {"picture subtitle by its path", file("v.sub", vobsub), folder.str("v.sub"), ""},
        {"index by its path", file("v.idx", "# VobSub index file, v7\n"), folder.str("v.idx"), ""},
        {"large picture subtitle", file("w.sub", vobsub + std::string(kMostSubtitleBytes, '\0')),
         folder.str("w.sub"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SubtitleSource read = readSubtitleFile(c.path);
        EXPECT_EQ(read.refusal, c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_EQ(subtitleRefusalCaption(c.path, read.refusal), c.caption);
        }
        if (c.source == "*")
            EXPECT_TRUE(read.source.starts_with("memory://1\n"));
        else
            EXPECT_EQ(read.source, c.source);
    }
}

// Words the caption does not know (a system's error text in another language, a reason
// added later) are shown as they are; the other limits keep their numbers and units.
TEST(SubtitleFiles, RefusalsTheCaptionDoesNotKnowAreShownAsTheyAre)
{
    EXPECT_EQ(subtitleRefusalText("cannot read: Disk quota exceeded"), "无法读取：Disk quota exceeded");
    EXPECT_EQ(subtitleRefusalText("cannot open: Permission denied"), "无法打开：没有权限");
    EXPECT_EQ(subtitleRefusalText("larger than 512 KiB"), "超过 512 KiB");
    EXPECT_EQ(subtitleRefusalText("larger than 100 bytes"), "超过 100 字节");
    EXPECT_EQ(subtitleRefusalText("larger than x MiB"), "larger than x MiB");
    EXPECT_EQ(subtitleRefusalText("a reason of tomorrow"), "a reason of tomorrow");
}

}  // namespace
}  // namespace btseeker::playback
