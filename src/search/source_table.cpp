#include "search/source_table.h"

namespace btseeker::search {

const SourceRow *sourceRow(int number)
{
    for (const SourceRow &row : kSources)
        if (row.number == number)
            return &row;
    return nullptr;
}

const std::string &everySourceDigits()
{
    static const std::string digits = [] {
        std::string text;
        for (const SourceRow &row : kSources)
            text += char('0' + row.number);
        return text;
    }();
    return digits;
}

}  // namespace btseeker::search
