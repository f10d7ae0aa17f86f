#pragma once
// The folders of the XDG base-directory rules.

#include <string>

namespace btseeker::base {

// $variable when it is an absolute path (a relative one is invalid and ignored),
// else $HOME/homeRelative; empty when neither is set.
// xdgFolder("XDG_CONFIG_HOME", ".config"), xdgFolder("XDG_DATA_HOME", ".local/share").
std::string xdgFolder(const char *variable, const char *homeRelative);

}  // namespace btseeker::base
