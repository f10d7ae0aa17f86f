// UTF-8 to GBK for the maker's files, which the application reads as GBK bytes.
#pragma once

#include <optional>
#include <string>

namespace btseeker::world {

// Nothing when the text is not valid UTF-8 or holds a character GBK lacks.
std::optional<std::string> utf8ToGbk(const std::string& utf8);

}  // namespace btseeker::world
