#include "cli/result_text.h"

#include "cli/json_output.h"

namespace btseeker::cli {

void printResultText(std::ostream &out, const search::SearchResult &result, bool withSource)
{
    out << "\ntitle: " << jsonText(result.title) << '\n'
        << "icon: " << result.iconKind << '\n'
        << "link: " << jsonText(result.link) << '\n';
    if (withSource)
        out << "source: " << result.source << '\n';
    out << "details:\n  ";
    for (char c : jsonText(result.details)) {
        if (c == '\n')
            out << "\n  ";
        else if (c != '\r')
            out << c;
    }
    out << '\n';
}

}  // namespace btseeker::cli
