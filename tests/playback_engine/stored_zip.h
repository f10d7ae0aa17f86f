#pragma once
// Builds a stored (uncompressed) ZIP archive in memory, with any entry names, so that
// tests can make archives a zip program would refuse to write.

#include <string>
#include <utility>
#include <vector>

namespace btseeker::testing {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, contents

std::string makeStoredZip(const ZipEntries &entries);

}  // namespace btseeker::testing
