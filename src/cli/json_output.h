#pragma once
// JSON output of btseeker-cli subcommands (--json).

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace btseeker::cli {

// Application text (GBK) as the UTF-8 a JSON string holds.
std::string jsonText(std::string_view gbk);

// The value, indented, and a newline on standard output. Bytes that are not
// UTF-8 are replaced rather than failing.
void printJson(const nlohmann::json &value);

}  // namespace btseeker::cli
