#pragma once
// Reasons in words carry their numbers in fixed places ("time-out after 3 s", "more than
// 300 cues at once"): what translates them reads the number back out.

#include <string_view>

namespace btseeker::base {

// The decimal digits between prefix and suffix, or empty when the text is not made so.
inline std::string_view numberBetween(std::string_view text, std::string_view prefix,
                                      std::string_view suffix)
{
    if (!text.starts_with(prefix) || !text.ends_with(suffix)
        || text.size() <= prefix.size() + suffix.size())
        return {};
    const std::string_view number =
        text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos ? number : "";
}

}  // namespace btseeker::base
