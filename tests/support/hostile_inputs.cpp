#include "support/hostile_inputs.h"

#include "net/text.h"
#include "playback/file_list.h"
#include "search/scrapers.h"
#include "torrent/torrent_file.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string_view>

namespace btseeker::testing {

namespace {

std::string repeated(std::string_view piece, std::size_t size)
{
    std::string out;
    out.reserve(size + piece.size());
    while (out.size() < size)
        out.append(piece);
    return out;
}

void scrape(int source, const std::string &page)
{
    search::SourceOutcomes outcomes;
    std::vector<search::SearchResult> results;
    search::parseSourcePage(source, page, outcomes, [&](search::SearchResult &&result) {
        results.push_back(std::move(result));
        return true;
    });
}

HostileInput page(std::string name, int source, std::string head, std::string tail)
{
    return {std::move(name),
            [head, tail](std::size_t size) {
                return head + std::string(size > head.size() + tail.size()
                                              ? size - head.size() - tail.size()
                                              : 0,
                                          'A') +
                       tail;
            },
            [source](const std::string &input) { scrape(source, input); }};
}

std::string times(std::string_view text, int count) { return repeated(text, text.size() * count); }

// A different CJK ideograph for each n (UTF-8): the renderer caches glyphs it drew.
std::string ideograph(int n)
{
    const unsigned code = 0x4E00 + unsigned(n % 2900) * 7;
    return {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
}

// A script 640 x 360 with count dialogues of the tags and the text cue(i) gives.
std::string script(int count, std::string_view tags, const std::function<std::string(int)> &cue)
{
    std::string text = assScriptHead(640, 360);
    for (int i = 0; i < count; ++i)
        text += "Dialogue: 0,0:00:00.50,0:00:09.00,Default,,0,0,0,,{" + std::string(tags) + "}"
                + cue(i) + "\n";
    return text;
}

std::string glyphs(int first, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += ideograph(first + k);
    return text;
}

std::string screenRectangle(int i)
{
    const std::string right = std::to_string(640 - i);
    return "m 0 0 l " + right + " 0 " + right + " 360 0 360";
}

double cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

std::vector<HostileInput> hostilePages()
{
    return {
        page("source A, 120 links and one far &", 1,
             "磁力搜索" + times("magnet:?xt=urn:btih:", 120), "&"),
        page("source C, one href and 60 far anchors", 3, "href=/", times("创建日期：", 60) + ".html"),
        page("source D, one link and 60 far anchors", 4, "/detail/", times("收录时间：", 60) + "\""),
        page("source C, anchors at one end, padding at the other", 3,
             "<h3><a href=\"/X.html\">x</a></h3>", times("创建日期：<b>1</b>", 60)),
    };
}

HostileInput benignPage()
{
    return {"source C, a real page padded with markup",
            [](std::size_t size) {
                std::string hits;
                for (int i = 0; i < 51; ++i)
                    hits += "<h3><a href=\"/0123456789ABCDEF0123456789ABCDEF0123456" +
                            std::to_string(100 + i) + ".html\">电影 " + std::to_string(i) +
                            " 1080p.mkv</a></h3>\n创建日期：<b>2020-01-01</b> 文件大小：<b>1.2 GB"
                            "</b> 访问热度：<b>12</b>\n";
                return repeated("<div class=\"pad\"><span>广告位</span></div>\n",
                                size > hits.size() ? size - hits.size() : 0) +
                       hits;
            },
            [](const std::string &input) { scrape(3, input); }};
}

std::vector<HostileInput> hostileAnswers()
{
    return {
        {"video-on-demand answer of name\"if",
         [](std::size_t size) { return repeated("name\"if", size); },
         [](const std::string &input) { playback::scanVodList(input); }},
        {"fallback answer of index\": ",
         [](std::size_t size) { return repeated("index\": ", size); },
         [](const std::string &input) { playback::scanFallbackList(input); }},
    };
}

std::vector<HostileInput> hostileTorrents()
{
    const auto torrent = [](std::string_view pair) {
        return [pair = std::string(pair)](std::size_t size) {
            return "d" + repeated(pair, size) + "4:infod4:name1:ae" + "e";
        };
    };
    const auto load = [](const std::string &input) {
        torrent::TorrentFile file;
        file.load(input);
        (void)file.infoHash();
    };
    return {{"torrent of 0:i0e pairs", torrent("0:i0e"), load},
            {"torrent of 0:0: pairs", torrent("0:0:"), load}};
}

ChildCost measureInChild(const HostileInput &input, std::size_t size, int limitSeconds)
{
    ChildCost cost;
    int channel[2];
    if (::pipe(channel) != 0)
        return cost;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(static_cast<unsigned>(limitSeconds));
        const std::string bytes = input.make(size);
        double figures[3] = {0, 0, double(bytes.size())};
        const double start = cpuNow();
        // A plain pass: a search for a text that is not there, letter case ignored.
        volatile int found = text::findInPage(bytes, "\x01\x02\x03", 1, true);
        (void)found;
        figures[1] = cpuNow() - start;
        const double readStart = cpuNow();
        input.read(bytes);
        figures[0] = cpuNow() - readStart;
        const ssize_t written = ::write(channel[1], figures, sizeof figures);
        ::_exit(written == sizeof figures ? 0 : 1);
    }
    ::close(channel[1]);
    double figures[3] = {0, 0, 0};
    const bool got = ::read(channel[0], figures, sizeof figures) == sizeof figures;
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.ok = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cost.cpuSeconds = figures[0];
    cost.passSeconds = figures[1];
    cost.inputBytes = static_cast<std::size_t>(figures[2]);
    cost.peakKiB = usage.ru_maxrss;
    return cost;
}

std::string simultaneousSrtCues(std::size_t size)
{
    std::string text;
    for (int i = 1; text.size() < size; ++i)
        text += std::to_string(i) + "\n00:00:01,000 --> 00:00:06,000\nsame time\n\n";
    return text;
}

std::string assScriptHead(int width, int height)
{
    return "[Script Info]\nScriptType: v4.00+\nPlayResX: " + std::to_string(width)
           + "\nPlayResY: " + std::to_string(height) + "\n\n[V4+ Styles]\n"
           "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
           "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
           "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
           "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,"
           "0,0,1,0,0,2,10,10,10,1\n\n[Events]\n"
           "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
}

std::vector<NamedSubtitle> heaviestAcceptedSubtitles()
{
    const char *moving = "\\move(0,0,600,300)";
    const auto one = [](int i) { return ideograph(i); };
    return {
        {"plain.ass", script(130, moving, [](int i) { return glyphs(i * 10, 10); })},
        {"large.ass", script(13, std::string("\\fs200") + moving, one)},
        {"blurred.ass", script(52, std::string("\\blur10") + moving, one)},
        {"widely-blurred.ass", script(4, std::string("\\blur40") + moving, one)},
        {"bordered.ass", script(46, std::string("\\bord20") + moving, one)},
        {"drawn.ass", script(6, "\\p1\\move(0,0,10,10)", screenRectangle)},
        {"drawn-blurred.ass", script(5, "\\p1\\blur5\\move(0,0,10,10)", screenRectangle)},
    };
}

}  // namespace btseeker::testing
