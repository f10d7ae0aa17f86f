// The INI loader over arbitrary text.

#include "config/settings.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using btseeker::config::Range;

bool within(long long value, Range range)
{
    return value >= range.lowest && value <= range.highest;
}

// A host the loader took has no port, or one of digits within the port range.
bool portWithinRange(const std::string &host)
{
    const std::size_t close = host.rfind(']');
    const std::size_t colon = host.find(':', close == std::string::npos ? 0 : close);
    if (colon == std::string::npos)
        return true;
    const std::string digits = host.substr(colon + 1);
    if (digits.empty() || digits.size() > 18
        || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return within(std::stoll(digits), btseeker::config::kPortRange);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace btseeker::config;
    const std::string ini(reinterpret_cast<const char *>(data), size);
    const LoadedSettings loaded = parseSettings(ini);

    const auto lines = static_cast<int>(std::count(ini.begin(), ini.end(), '\n')) + 1;
    int previous = 0;
    for (const SettingsProblem &problem : loaded.problems) {
        FUZZ_CHECK(problem.line >= 1 && problem.line <= lines && problem.line >= previous);
        FUZZ_CHECK(!problem.message.empty());
        previous = problem.line;
    }
    const Settings &s = loaded.settings;
    FUZZ_CHECK(within(s.connectTimeoutSeconds, kSecondsRange));
    FUZZ_CHECK(within(s.requestTimeoutSeconds, kSecondsRange));
    FUZZ_CHECK(within(s.maxBodyBytes, kBodyBytesRange));
    for (const std::string *host :
         {&s.makerHost, &s.tvHost, &s.vodHost, &s.vodFallbackHost, &s.addressHost})
        FUZZ_CHECK(portWithinRange(*host));
    FUZZ_CHECK(s.engineGuid.size() == 38 && !s.addressPassPhrase.empty());
    FUZZ_CHECK(loaded.path.empty());
    return 0;
}
