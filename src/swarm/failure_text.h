#pragma once
// Why playing from the swarm failed, in the interface's Chinese. The swarm's own words
// (the reasons its calls give, which btseeker-cli prints) stay as they are.

#include <string>
#include <string_view>

namespace btseeker::swarm {

// The reason in Chinese (UTF-8), its numbers, names and the system's own text kept:
// "no metadata from the peers within 60 seconds" gives "60 秒内没有节点发来种子信息".
// A reason it does not know is kept as it is.
std::string swarmFailureText(std::string_view reason);

}  // namespace btseeker::swarm
