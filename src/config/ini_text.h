#pragma once
// The INI line rules the loader and the editor share.

#include <string_view>

namespace btseeker::config {

// Without the blanks around it, as keys, values and section names are read.
inline std::string_view trimmedIniText(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace btseeker::config
