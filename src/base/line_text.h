#pragma once
// Lines of text read from files and from peers.

#include <string_view>

namespace btseeker::base {

// Without the blanks around it, and without the carriage return a CRLF line keeps.
inline std::string_view trimmedLine(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace btseeker::base
