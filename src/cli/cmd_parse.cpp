// btseeker-cli parse SOURCE PAGEFILE: runs one source's scraper over a saved
// page, without any network access.

#include "cli/command.h"
#include "cli/json_output.h"
#include "cli/result_text.h"
#include "search/scrapers.h"
#include "search/source_table.h"

#include "base/capped_file.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace btseeker::cli {

namespace {

bool holds(const std::string &digits, char digit)
{
    return digits.find(digit) != std::string::npos;
}

// "1, 2, 3 or 4": the source numbers of the table.
std::string sourceChoices()
{
    const std::string &digits = search::everySourceDigits();
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0)
            text += i + 1 == digits.size() ? " or " : ", ";
        text += digits[i];
    }
    return text;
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
    const std::string &digits = search::everySourceDigits();
    if (sourceText.size() != 1 || digits.find(sourceText[0]) == std::string::npos) {
        std::cerr << "btseeker-cli parse: SOURCE must be " << sourceChoices() << ", not \""
                  << sourceText << "\"\n";
        return kExitUsage;
    }
    const std::string &path = args[1];

    // A saved page is held to the limits of a fetched one: its size, and the wait
    // for the next bytes when it is a pipe.
    const config::Settings &settings = context.settings.settings;
    const base::FileBytes file = base::readCappedFile(
        path, static_cast<std::size_t>(std::max(0LL, settings.maxBodyBytes)),
        {true, static_cast<int>(std::clamp(settings.requestTimeoutSeconds, 1L, 3600L)) * 1000});
    if (!file.ok()) {
        std::cerr << "btseeker-cli parse: cannot read " << path << ": " << file.failure << '\n';
        return kExitFailure;
    }
    const std::string &page = file.bytes;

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

const bool registered =
    registerCommand({"parse", "SOURCE PAGEFILE",
                     "run the scraper of source " + std::to_string(search::kSources.front().number)
                         + ".." + std::to_string(search::kSources.back().number)
                         + " over a saved result page (no network)",
                     runParse});

}  // namespace

}  // namespace btseeker::cli
