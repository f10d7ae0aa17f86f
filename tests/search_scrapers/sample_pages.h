#pragma once
// Result pages written in each source's structure (UTF-8, CR LF line breaks),
// with the site's noise around the hits. Shared by the scraper tests and the
// scraper benchmark.

#include <string>
#include <vector>

namespace btseeker::search::samples {

struct SampleFile {
    std::string name;  // UTF-8
    std::string size;
};

struct SampleHit {
    std::string hash;
    std::string title;  // as the page shows it (UTF-8; sources C and D may hold markup)
    std::vector<SampleFile> files;
    std::string created = "2016-05-01";
    std::string size = "1.37 GB";
    std::string heat = "321";
    std::string last = "2016-06-02";
    std::string script;      // source D: a script element placed inside the link
    bool secondLink = true;  // source A: the download link after the fields
};

struct SamplePage {
    std::vector<SampleHit> hits;
    std::string count = "231";  // sources A and B: the hit count the page shows
    std::size_t noiseBytes = 0; // extra markup between hits
};

std::string sourceAPage(const SamplePage &page);
std::string sourceBPage(const SamplePage &page);
std::string sourceCPage(const SamplePage &page);
std::string sourceDPage(const SamplePage &page);
std::string samplePage(int source, const SamplePage &page);

// n hits with distinct 40-digit hashes, titles "影片 n.mkv" and two files each.
std::vector<SampleHit> numberedHits(int n);

// The hash of numberedHits' hit i (0-based).
std::string numberedHash(int i);

}  // namespace btseeker::search::samples
