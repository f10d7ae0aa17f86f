#pragma once
// Text from outside (a file, a server) printed to a terminal: control bytes (C0, DEL
// and the UTF-8 form of C1) are shown escaped, "\x1b", never sent as they are, so the
// text can neither steer the terminal nor start a line of its own.

#include <string>
#include <string_view>

namespace btseeker::base {

std::string escapeControlBytes(std::string_view text);

}  // namespace btseeker::base
