#include "cli/result_text.h"

#include "base/terminal_text.h"
#include "cli/json_output.h"

namespace btseeker::cli {

std::string terminalText(std::string_view gbk) { return base::escapeControlBytes(jsonText(gbk)); }

void printResultText(std::ostream &out, const search::SearchResult &result, bool withSource)
{
    out << "\ntitle: " << terminalText(result.title) << '\n'
        << "icon: " << result.iconKind << '\n'
        << "link: " << terminalText(result.link) << '\n';
    if (withSource)
        out << "source: " << result.source << '\n';
    // The details' own "\r\n" line ends become indented lines; any other line break
    // in them came from the page and is shown escaped.
    out << "details:\n  ";
    const std::string_view details = result.details;
    for (std::size_t start = 0;;) {
        const std::size_t end = details.find("\r\n", start);
        out << terminalText(details.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        out << "\n  ";
        start = end + 2;
    }
    out << '\n';
}

}  // namespace btseeker::cli
