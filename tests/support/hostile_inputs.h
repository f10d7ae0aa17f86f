#pragma once
// Inputs a hostile or broken site, service or file could send, generated at run time
// (never stored), and a measure of what reading one costs: run in a child process,
// its peak resident memory from getrusage and its CPU time beside the CPU time of one
// plain linear pass over the same bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace btseeker::testing {

struct HostileInput {
    std::string name;
    std::function<std::string(std::size_t size)> make;  // about size bytes
    std::function<void(const std::string &input)> read;  // what the app does with it
};

// The scraper pages: every hit's closing delimiter at the far end of the page.
std::vector<HostileInput> hostilePages();
// A real-looking page of source C of the same size, for comparison.
HostileInput benignPage();
// Video-on-demand and fallback answers whose delimiters are missing.
std::vector<HostileInput> hostileAnswers();
// Torrents of tiny top-level pairs.
std::vector<HostileInput> hostileTorrents();

// SRT cues all shown over the same five seconds, about size bytes of them.
std::string simultaneousSrtCues(std::size_t size);

// The head of an ASS script of that resolution with one plain style, Default (font 20,
// no border or shadow), up to the format line of its events.
std::string assScriptHead(int width, int height);

// Subtitles the checked reader takes that ask the most of the renderer at one instant,
// each near the limit in one way: plain text, large glyphs, blur, borders, drawings.
// Their cues are shown from 0.5 s to 9 s and move, so that no frame is drawn from the
// renderer's cache.
struct NamedSubtitle {
    std::string name;  // a file name with its extension
    std::string text;  // UTF-8
};
std::vector<NamedSubtitle> heaviestAcceptedSubtitles();

struct ChildCost {
    bool ok = false;            // the child ended normally within its time
    double cpuSeconds = 0;      // reading the input
    double passSeconds = 0;     // one linear pass over the same bytes
    long peakKiB = 0;           // the child's peak resident memory, input included
    std::size_t inputBytes = 0;
};

// Makes the input and reads it in a child process killed after limitSeconds.
ChildCost measureInChild(const HostileInput &input, std::size_t size, int limitSeconds = 120);

}  // namespace btseeker::testing
