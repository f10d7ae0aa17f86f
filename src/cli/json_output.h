#pragma once
// JSON output of btseeker-cli subcommands (--json).

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace btseeker::cli {

// Objects keep their keys in the order they were written.
using Json = nlohmann::ordered_json;

// Application text (GBK) as the UTF-8 a JSON string holds.
std::string jsonText(std::string_view gbk);

// The value, indented, and a newline on standard output. Bytes that are not
// UTF-8 are replaced rather than failing.
void printJson(const Json &value);

}  // namespace btseeker::cli
