// The INI loader over arbitrary text.

#include "config/settings.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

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
    FUZZ_CHECK(s.connectTimeoutSeconds >= 1 && s.connectTimeoutSeconds <= 86400);
    FUZZ_CHECK(s.requestTimeoutSeconds >= 1 && s.requestTimeoutSeconds <= 86400);
    FUZZ_CHECK(s.maxBodyBytes >= 1 && s.maxBodyBytes <= 16LL * 1024 * 1024 * 1024);
    FUZZ_CHECK(s.engineGuid.size() == 38 && !s.addressPassPhrase.empty());
    FUZZ_CHECK(loaded.path.empty());
    return 0;
}
