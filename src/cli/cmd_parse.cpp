// btseeker-cli parse SOURCE PAGEFILE: runs one source's scraper over a saved
// page, without any network access.

#include "cli/command.h"
#include "cli/json_output.h"
#include "cli/result_text.h"
#include "search/scrapers.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace btseeker::cli {

namespace {

constexpr std::size_t kMaxPageBytes = 256ULL * 1024 * 1024;

// The whole file (a pipe or device too), or false with the reason.
bool readPage(const std::string &path, std::string &page, std::string &reason)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        reason = "is a directory";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        page.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (page.size() > kMaxPageBytes) {
            reason = "larger than 256 MiB";
            return false;
        }
    }
    if (file.bad()) {
        reason = "read error";
        return false;
    }
    return true;
}

bool holds(const std::string &digits, char digit)
{
    return digits.find(digit) != std::string::npos;
}

struct ParseOutput {
    int source = 0;
    bool failed = false;
    bool empty = false;
    long long totalResults = 0;
    std::vector<search::SearchResult> results;
};

void printJsonOutput(const ParseOutput &out)
{
    Json results = Json::array();
    for (const search::SearchResult &r : out.results)
        results.push_back({{"title", jsonText(r.title)},
                           {"icon", r.iconKind},
                           {"link", jsonText(r.link)},
                           {"details", jsonText(r.details)}});
    printJson({{"source", out.source},
               {"failed", out.failed},
               {"empty", out.empty},
               {"totalResults", out.totalResults},
               {"results", std::move(results)}});
}

// Details lines indented under their result; line breaks shown as the terminal's.
void printTextOutput(const ParseOutput &out)
{
    std::cout << "source: " << out.source << '\n'
              << "failed: " << (out.failed ? "yes" : "no") << '\n'
              << "empty: " << (out.empty ? "yes" : "no") << '\n'
              << "totalResults: " << out.totalResults << '\n'
              << "results: " << out.results.size() << '\n';
    for (const search::SearchResult &r : out.results)
        printResultText(std::cout, r, false);
}

int runParse(CommandContext &context)
{
    std::vector<std::string> args = context.args;
    if (!args.empty() && args.front() == "--")
        args.erase(args.begin());
    if (args.size() != 2) {
        std::cerr << "usage: btseeker-cli parse SOURCE PAGEFILE\n";
        return kExitUsage;
    }
    const std::string &sourceText = args[0];
    if (sourceText.size() != 1 || sourceText[0] < '1' || sourceText[0] > '4') {
        std::cerr << "btseeker-cli parse: SOURCE must be 1, 2, 3 or 4, not \"" << sourceText
                  << "\"\n";
        return kExitUsage;
    }
    const std::string &path = args[1];

    std::string page;
    std::string reason;
    if (!readPage(path, page, reason)) {
        std::cerr << "btseeker-cli parse: cannot read " << path << ": " << reason << '\n';
        return kExitFailure;
    }

    ParseOutput out;
    out.source = sourceText[0] - '0';
    search::SourceOutcomes outcomes;
    search::parseSourcePage(out.source, page, outcomes, [&](search::SearchResult &&result) {
        out.results.push_back(std::move(result));
        return true;
    });
    out.failed = holds(outcomes.failedSources, sourceText[0]);
    out.empty = holds(outcomes.emptySources, sourceText[0]);
    out.totalResults = outcomes.totalResults;

    if (context.json)
        printJsonOutput(out);
    else
        printTextOutput(out);
    return kExitOk;
}

const bool registered = registerCommand(
    {"parse", "SOURCE PAGEFILE",
     "run the scraper of source 1..4 over a saved result page (no network)", runParse});

}  // namespace

}  // namespace btseeker::cli
