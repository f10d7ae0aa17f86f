// btseeker-cli search [--page N] KEYWORD: the whole search over the network, with the
// source host list loaded from the maker's host in the settings, as the app does.

#include "base/terminal_text.h"
#include "cli/command.h"
#include "cli/json_output.h"
#include "cli/result_text.h"
#include "net/charset.h"
#include "net/text.h"
#include "search/collecting_front_end.h"
#include "search/host_list.h"
#include "search/same_torrent.h"
#include "search/search_driver.h"
#include "search/source_table.h"

#include <chrono>
#include <iostream>
#include <optional>

namespace btseeker::cli {

namespace {

constexpr int kExitNoResults = 1;
constexpr int kExitConnectionFailed = 2;

struct SearchArguments {
    std::string keywordUtf8;
    int page = 1;
    bool pageGiven = false;
};

bool parsePage(const std::string &text, int &page)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    page = text::toInteger(text);
    return page >= 1;
}

// An error text when the arguments are wrong.
std::optional<std::string> parseArguments(const std::vector<std::string> &args,
                                          SearchArguments &out)
{
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded) {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--page" || arg.starts_with("--page=")) {
            std::string value;
            if (arg == "--page") {
                if (i + 1 >= args.size())
                    return "--page needs a number";
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            if (!parsePage(value, out.page))
                return "--page needs a page number of 1 or more, not \"" + value + "\"";
            out.pageGiven = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return "unknown option " + arg;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 1)
        return "expected one KEYWORD";
    out.keywordUtf8 = positional.front();
    return std::nullopt;
}

// Keeps the results and the message box a search asks for; everything else is read
// from the state.
class CliFrontEnd final : public search::CollectingFrontEnd {
public:
    void showMessage(const search::SearchMessage &message) override { m_message = message; }
    const std::optional<search::SearchMessage> &message() const { return m_message; }

private:
    std::optional<search::SearchMessage> m_message;
};

Json sourcesJson(const search::SearchState &state)
{
    Json sources = Json::array();
    for (const search::SourceReport &s : state.sources)
        sources.push_back({{"source", s.source},
                           {"host", jsonText(s.host)},
                           {"outcome", search::outcomeName(s.outcome)},
                           {"httpStatus", s.httpStatus},
                           {"bytes", s.bytes},
                           {"hits", s.hits},
                           {"ms", s.milliseconds},
                           {"reason", jsonText(s.reason)}});
    return sources;
}

void printJsonOutput(const search::SearchState &state,
                     const std::vector<search::SearchResult> &found)
{
    const std::vector<std::optional<int>> sameAs = search::sameAsOf(found);
    Json results = Json::array();
    for (std::size_t i = 0; i < found.size(); ++i) {
        const search::SearchResult &r = found[i];
        results.push_back({{"title", jsonText(r.title)},
                           {"icon", r.iconKind},
                           {"link", jsonText(r.link)},
                           {"details", jsonText(r.details)},
                           {"source", r.source},
                           {"sameAs", sameAs[i] ? Json(*sameAs[i]) : Json(nullptr)}});
    }
    printJson({{"searchKeyword", jsonText(state.searchKeyword)},
               {"currentPage", jsonText(state.currentPage)},
               {"pageCount", state.pageCount},
               {"totalResults", state.totalResults},
               {"failedSources", jsonText(state.failedSources)},
               {"emptySources", jsonText(state.emptySources)},
               {"statusSuffix", jsonText(state.statusSuffix)},
               {"status", jsonText(state.titleLabel)},
               {"results", std::move(results)},
               {"sources", sourcesJson(state)}});
}

void printTextOutput(const search::SearchState &state,
                     const std::vector<search::SearchResult> &found)
{
    std::cout << "status: " << terminalText(state.titleLabel) << '\n'
              << "searchKeyword: " << base::escapeControlBytes(state.searchKeyword) << '\n'
              << "currentPage: " << terminalText(state.currentPage) << '\n'
              << "pageCount: " << state.pageCount << '\n'
              << "totalResults: " << state.totalResults << '\n'
              << "failedSources: " << state.failedSources << '\n'
              << "emptySources: " << state.emptySources << '\n'
              << "statusSuffix: " << state.statusSuffix << '\n'
              << "results: " << found.size() << '\n';
    for (const search::SourceReport &source : state.sources)
        std::cout << "source: " << terminalText(search::sourceLine(source)) << '\n';
    for (const search::SearchResult &r : found)
        printResultText(std::cout, r, true);
}

int runSearch(CommandContext &context)
{
    SearchArguments arguments;
    if (auto error = parseArguments(context.args, arguments)) {
        std::cerr << "btseeker-cli search: " << *error << "\n"
                  << "usage: btseeker-cli search [--page N] KEYWORD\n";
        return kExitUsage;
    }
    const config::Settings &settings = context.settings.settings;
    if (settings.makerHost.empty())
        std::cerr << "btseeker-cli search: warning: no maker host ([hosts] maker) in the "
                     "settings, so no source hosts\n";

    CliFrontEnd frontEnd;
    search::SearchDriverOptions options;
    options.sourceHosts = search::fetchSourceHosts(settings.makerHost);
    options.frontEnd = &frontEnd;
    options.parallelSources = settings.parallelSources;
    search::SearchDriver driver(std::move(options));

    const std::string keyword = charset::utf8ToGbk(arguments.keywordUtf8);
    if (arguments.pageGiven)
        driver.searchPage(keyword, arguments.page);
    else
        driver.startSearch(keyword);
    // A fetch per source, each bounded by the fetch time-outs, plus the parsing.
    const auto bound = std::chrono::seconds(
        search::kSourceCount * (settings.connectTimeoutSeconds + settings.requestTimeoutSeconds)
        + 60);
    if (!driver.waitIdle(bound)) {
        std::cerr << "btseeker-cli search: the search did not end in time\n";
        return kExitFailure;
    }

    const search::SearchState state = driver.state();
    const std::vector<search::SearchResult> found = frontEnd.results().snapshot();
    if (frontEnd.message())
        std::cerr << jsonText(frontEnd.message()->caption) << ": "
                  << jsonText(frontEnd.message()->text) << '\n';
    if (context.json)
        printJsonOutput(state, found);
    else
        printTextOutput(state, found);

    if (state.failedSources == search::everySourceDigits())
        return kExitConnectionFailed;
    if (state.emptySources == search::everySourceDigits())
        return kExitNoResults;
    return kExitOk;
}

const bool registered = registerCommand(
    {"search", "[--page N] KEYWORD",
     "search every source for KEYWORD (UTF-8) with the settings' host list", runSearch});

}  // namespace

}  // namespace btseeker::cli
