#include "config/settings.h"

#include "base/capped_file.h"
#include "base/terminal_text.h"
#include "base/xdg_folder.h"
#include "config/ini_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

namespace btseeker::config {

namespace {

constexpr std::size_t kMaxFileBytes = 1024 * 1024;

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool parseWhole(std::string_view value, Range range, long long &number)
{
    if (!allDigits(value))
        return false;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && number >= range.lowest && number <= range.highest;
}

std::string rangeText(Range range)
{
    return std::to_string(range.lowest) + " to " + std::to_string(range.highest);
}

bool isHostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool isAddressChar(char c)  // inside [IPv6]
{
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// Each check returns the problem with the value, empty when it is fine.

// "host", "host:port", "[IPv6]" or "[IPv6]:port".
std::string checkHost(std::string_view value)
{
    if (value.empty())
        return {};
    const std::string notHost = "not a host or host:port (no scheme, no path)";
    std::string_view host;
    std::string_view rest;  // ":port" or nothing
    bool ok = false;
    if (value.front() == '[') {
        const std::size_t close = value.find(']');
        if (close == std::string_view::npos)
            return notHost;
        host = value.substr(1, close - 1);
        rest = value.substr(close + 1);
        ok = std::all_of(host.begin(), host.end(), isAddressChar);
    } else {
        const std::size_t colon = value.find(':');
        host = value.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : value.substr(colon);
        ok = std::all_of(host.begin(), host.end(), isHostChar);
    }
    if (!ok || host.empty() || (!rest.empty() && rest.front() != ':'))
        return notHost;
    if (rest.empty())
        return {};
    long long port = 0;
    if (!parseWhole(rest.substr(1), kPortRange, port))
        return "port must be a number from " + rangeText(kPortRange);
    return {};
}

std::string checkPage(std::string_view value)
{
    if (value.empty() || value.starts_with("http://") || value.starts_with("https://"))
        return {};
    return "must be an http:// or https:// address";
}

std::string checkAnyText(std::string_view) { return {}; }

std::string checkNotEmpty(std::string_view value)
{
    return value.empty() ? "must not be empty" : std::string();
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hex digits, 38 characters.
std::string checkGuid(std::string_view value)
{
    constexpr std::string_view shape = "{00000000-0000-0000-0000-000000000000}";
    bool ok = value.size() == shape.size();
    for (std::size_t i = 0; ok && i < shape.size(); ++i) {
        const char want = shape[i];
        ok = want == '0' ? std::isxdigit(static_cast<unsigned char>(value[i])) != 0
                         : value[i] == want;
    }
    return ok ? std::string() : "must be a GUID in braces, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
}

using Apply = std::string (*)(Settings &, std::string_view);

template <std::string Settings::*member, std::string (*check)(std::string_view)>
std::string applyText(Settings &settings, std::string_view value)
{
    std::string problem = check(value);
    if (problem.empty())
        settings.*member = std::string(value);
    return problem;
}

template <long Settings::*member>
std::string applySeconds(Settings &settings, std::string_view value)
{
    long long number = 0;
    if (!parseWhole(value, kSecondsRange, number))
        return "must be a whole number of seconds from " + rangeText(kSecondsRange);
    settings.*member = static_cast<long>(number);
    return {};
}

std::string applyMaxBodyBytes(Settings &settings, std::string_view value)
{
    long long number = 0;
    if (!parseWhole(value, kBodyBytesRange, number))
        return "must be a whole number of bytes from " + rangeText(kBodyBytesRange);
    settings.maxBodyBytes = number;
    return {};
}

// "true" or "false".
template <bool Settings::*member>
std::string applySwitch(Settings &settings, std::string_view value)
{
    if (value != "true" && value != "false")
        return "must be true or false";
    settings.*member = value == "true";
    return {};
}

template <long long Settings::*member, long long minimum, long long maximum>
std::string applyWhole(Settings &settings, std::string_view value)
{
    long long number = 0;
    if (!parseWhole(value, Range{minimum, maximum}, number))
        return "must be a whole number from " + std::to_string(minimum) + " to "
               + std::to_string(maximum);
    settings.*member = number;
    return {};
}

std::string applyListenPort(Settings &settings, std::string_view value)
{
    long long port = 0;
    if (!parseWhole(value, kListenPortRange, port))
        return "must be a port from 0 (any free port) to 65535";
    settings.listenPort = static_cast<long>(port);
    return {};
}

// A folder path must be absolute: the cache is emptied, so a relative path would
// depend on where the program was started.
std::string checkFolder(std::string_view value)
{
    return value.empty() || value.front() == '/' ? std::string() : "must be an absolute path";
}

std::string applyPlaySource(Settings &settings, std::string_view value)
{
    if (value == "service")
        settings.source = PlaySource::Service;
    else if (value == "peers")
        settings.source = PlaySource::Peers;
    else if (value == "service-then-peers")
        settings.source = PlaySource::ServiceThenPeers;
    else
        return "must be service, peers or service-then-peers";
    return {};
}

struct Key {
    std::string_view section;
    std::string_view name;
    Apply apply;
};

constexpr std::array kKeys = {
    Key{"hosts", "maker", applyText<&Settings::makerHost, checkHost>},
    Key{"hosts", "tv", applyText<&Settings::tvHost, checkHost>},
    Key{"hosts", "vod", applyText<&Settings::vodHost, checkHost>},
    Key{"hosts", "vodFallback", applyText<&Settings::vodFallbackHost, checkHost>},
    Key{"hosts", "address", applyText<&Settings::addressHost, checkHost>},
    Key{"play", "addressPassPhrase", applyText<&Settings::addressPassPhrase, checkNotEmpty>},
    Key{"play", "engineGuid", applyText<&Settings::engineGuid, checkGuid>},
    Key{"play", "source", applyPlaySource},
    Key{"play", "resume", applySwitch<&Settings::resumePlays>},
    Key{"pages", "makerHomePage", applyText<&Settings::makerHomePage, checkPage>},
    Key{"pages", "thunderDownloadPage", applyText<&Settings::thunderDownloadPage, checkPage>},
    Key{"pages", "thunderPlayerDownloadPage",
        applyText<&Settings::thunderPlayerDownloadPage, checkPage>},
    Key{"net", "connectTimeout", applySeconds<&Settings::connectTimeoutSeconds>},
    Key{"net", "requestTimeout", applySeconds<&Settings::requestTimeoutSeconds>},
    Key{"net", "maxBodyBytes", applyMaxBodyBytes},
    Key{"net", "caFile", applyText<&Settings::caFile, checkAnyText>},
    Key{"search", "parallelSources", applySwitch<&Settings::parallelSources>},
    Key{"search", "mergeSameTorrents", applySwitch<&Settings::mergeSameTorrents>},
    Key{"search", "history", applySwitch<&Settings::searchHistory>},
    Key{"tools", "magnetHandlerPrefix", applyText<&Settings::magnetHandlerPrefix, checkAnyText>},
    Key{"tools", "playerCommand", applyText<&Settings::playerCommand, checkAnyText>},
    Key{"peers", "cacheFolder", applyText<&Settings::cacheFolder, checkFolder>},
    Key{"peers", "cacheLimitMB", applyWhole<&Settings::cacheLimitMB, 1, 1024LL * 1024 * 1024>},
    Key{"peers", "keepFiles", applySwitch<&Settings::keepFiles>},
    Key{"peers", "uploadLimitKiBps", applyWhole<&Settings::uploadLimitKiBps, 0, 1024 * 1024>},
    Key{"peers", "dht", applySwitch<&Settings::dht>},
    Key{"peers", "localDiscovery", applySwitch<&Settings::localDiscovery>},
    Key{"peers", "portMapping", applySwitch<&Settings::portMapping>},
    Key{"peers", "listenPort", applyListenPort},
    Key{"peers", "metadataTimeout", applySeconds<&Settings::metadataTimeoutSeconds>},
};

bool knownSection(std::string_view section)
{
    for (const Key &key : kKeys) {
        if (key.section == section)
            return true;
    }
    return false;
}

const Key *findKey(std::string_view section, std::string_view name)
{
    for (const Key &key : kKeys) {
        if (key.section == section && key.name == name)
            return &key;
    }
    return nullptr;
}

Settings defaults()
{
    Settings settings;
    // Placeholders of the right shape; the real services want their own values.
    settings.addressPassPhrase = "1234567abcde";
    settings.engineGuid = "{00000000-0000-0000-0000-000000000000}";
    settings.playerCommand = "xmp";
    return settings;
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string valueProblem(std::string_view name, std::string_view problem)
{
    return "\"" + std::string(name) + "\" " + std::string(problem);
}

}  // namespace

std::string settingProblem(std::string_view section, std::string_view name,
                           std::string_view value)
{
    const Key *key = findKey(section, name);
    if (!key)
        return "unknown key \"" + std::string(name) + "\" in [" + std::string(section) + "]";
    Settings scratch;
    const std::string problem = key->apply(scratch, trimmedIniText(value));
    return problem.empty() ? problem : valueProblem(name, problem);
}

LoadedSettings parseSettings(const std::string &iniText)
{
    LoadedSettings loaded;
    loaded.settings = defaults();
    std::string_view rest = iniText;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);

    std::string section;
    bool sectionKnown = false;
    bool sectionReported = false;  // keys below a reported header are skipped silently
    std::set<std::pair<std::string, std::string>> seen;
    const auto report = [&](int line, std::string message) {
        loaded.problems.push_back({line, base::escapeControlBytes(message)});
    };

    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = trimmedIniText(rest.substr(0, newline));
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);

        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                report(lineNumber, "malformed section header");
                sectionKnown = false;
                sectionReported = true;
                continue;
            }
            section = std::string(trimmedIniText(line.substr(1, line.size() - 2)));
            sectionKnown = knownSection(section);
            sectionReported = !sectionKnown;
            if (!sectionKnown)
                report(lineNumber, "unknown section [" + section + "]");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            report(lineNumber, "malformed line (expected key = value)");
            continue;
        }
        const std::string name(trimmedIniText(line.substr(0, equals)));
        const std::string_view value = trimmedIniText(line.substr(equals + 1));
        if (name.empty()) {
            report(lineNumber, "malformed line (no key before \"=\")");
            continue;
        }
        if (!sectionKnown) {
            if (!sectionReported)
                report(lineNumber, "key \"" + name + "\" outside any section");
            continue;
        }
        const Key *key = findKey(section, name);
        if (!key) {
            report(lineNumber, "unknown key \"" + name + "\" in [" + section + "]");
            continue;
        }
        if (!seen.emplace(section, name).second)
            report(lineNumber, "key \"" + name + "\" given again; this value is used");
        const std::string problem = key->apply(loaded.settings, value);
        if (!problem.empty())
            report(lineNumber, valueProblem(name, problem) + "; the value is ignored");
    }
    return loaded;
}

std::string settingsPath(const std::string &explicitPath)
{
    if (!explicitPath.empty())
        return explicitPath;
    if (std::string fromEnvironment = environment("BTSEEKER_CONFIG"); !fromEnvironment.empty())
        return fromEnvironment;
    const std::string base = base::xdgFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? std::string() : base + "/btseeker/btseeker.ini";
}

LoadedSettings loadSettings(const std::string &explicitPath)
{
    const std::string path = settingsPath(explicitPath);
    // A path the user named that cannot be read is worth a warning; the
    // default location simply may not exist.
    const bool named = !explicitPath.empty() || !environment("BTSEEKER_CONFIG").empty();
    const auto withoutFile = [&](std::string message) {
        LoadedSettings loaded = parseSettings({});
        if (!message.empty())
            loaded.problems.push_back({0, std::move(message)});
        return loaded;
    };
    if (path.empty())
        return withoutFile({});

    const base::FileBytes file = base::readCappedFile(path, kMaxFileBytes);
    if (!file.ok()) {
        if (file.missing && !named)
            return withoutFile({});
        return withoutFile(file.failure + "; using the defaults");
    }

    LoadedSettings loaded = parseSettings(file.bytes);
    loaded.path = path;
    return loaded;
}

}  // namespace btseeker::config
