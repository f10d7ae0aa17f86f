#include "config/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using btseeker::config::LoadedSettings;
using btseeker::config::Settings;

std::vector<int> problemLines(const LoadedSettings &loaded)
{
    std::vector<int> lines;
    for (const auto &problem : loaded.problems)
        lines.push_back(problem.line);
    return lines;
}

// The reason the one problem of a text gives for a value ("\"key\" REASON; the value is
// ignored"); empty when there is none, the whole messages when there are others.
std::string onlyProblem(const LoadedSettings &loaded)
{
    const std::string prefix = "\" ";
    const std::string suffix = "; the value is ignored";
    std::string all;
    for (const auto &problem : loaded.problems)
        all += problem.message + "\n";
    if (loaded.problems.size() != 1)
        return all;
    const std::string &message = loaded.problems.front().message;
    const auto start = message.find(prefix);
    if (start == std::string::npos || !message.ends_with(suffix))
        return all;
    return message.substr(start + prefix.size(),
                          message.size() - suffix.size() - start - prefix.size());
}

TEST(Settings, Defaults)
{
    const LoadedSettings loaded = btseeker::config::parseSettings("");
    const Settings &s = loaded.settings;
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(s.makerHost, "");
    EXPECT_EQ(s.addressPassPhrase, "1234567abcde");
    EXPECT_EQ(s.engineGuid, "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(s.engineGuid.size(), 38u);
    EXPECT_EQ(s.connectTimeoutSeconds, 10);
    EXPECT_EQ(s.requestTimeoutSeconds, 30);
    EXPECT_EQ(s.maxBodyBytes, 64LL * 1024 * 1024);
    EXPECT_EQ(s.magnetHandlerPrefix, "");
    EXPECT_EQ(s.playerCommand, "xmp");
}

TEST(Settings, EveryKeyIsRead)
{
    const LoadedSettings loaded = btseeker::config::parseSettings(
        "\xEF\xBB\xBF; comment\r\n"
        "# another\n"
        "[hosts]\n"
        "maker = maker.example\n"
        "  tv=tv.example:8080  \n"
        "vod = 127.0.0.1:1\n"
        "vodFallback = [::1]:8081\n"
        "address = addr.example\n"
        "[play]\n"
        "addressPassPhrase = 7654321edcba\n"
        "engineGuid = {0123ABCD-4567-89ab-CDEF-0123456789AB}\n"
        "[ pages ]\n"
        "makerHomePage = https://maker.example/home\n"
        "thunderDownloadPage = http://dl.example/t\n"
        "thunderPlayerDownloadPage = http://dl.example/p?x=1;y=2\n"
        "[net]\n"
        "connectTimeout = 3\n"
        "requestTimeout = 7\n"
        "maxBodyBytes = 1024\n"
        "caFile = /etc/ssl/inspecting proxy.pem\n"
        "[search]\n"
        "parallelSources = true\n"
        "mergeSameTorrents = true\n"
        "[tools]\n"
        "magnetHandlerPrefix = transmission\n"
        "playerCommand = =mpv --no-video\n");
    const Settings &s = loaded.settings;
    EXPECT_TRUE(loaded.problems.empty()) << loaded.problems.front().message;
    EXPECT_EQ(s.makerHost, "maker.example");
    EXPECT_EQ(s.tvHost, "tv.example:8080");
    EXPECT_EQ(s.vodHost, "127.0.0.1:1");
    EXPECT_EQ(s.vodFallbackHost, "[::1]:8081");
    EXPECT_EQ(s.addressHost, "addr.example");
    EXPECT_EQ(s.addressPassPhrase, "7654321edcba");
    EXPECT_EQ(s.engineGuid, "{0123ABCD-4567-89ab-CDEF-0123456789AB}");
    EXPECT_EQ(s.makerHomePage, "https://maker.example/home");
    EXPECT_EQ(s.thunderDownloadPage, "http://dl.example/t");
    EXPECT_EQ(s.thunderPlayerDownloadPage, "http://dl.example/p?x=1;y=2");
    EXPECT_EQ(s.connectTimeoutSeconds, 3);
    EXPECT_EQ(s.requestTimeoutSeconds, 7);
    EXPECT_EQ(s.maxBodyBytes, 1024);
    EXPECT_EQ(s.caFile, "/etc/ssl/inspecting proxy.pem");
    EXPECT_TRUE(s.parallelSources);
    EXPECT_TRUE(s.mergeSameTorrents);
    EXPECT_EQ(s.magnetHandlerPrefix, "transmission");
    EXPECT_EQ(s.playerCommand, "=mpv --no-video");  // the first "=" splits
}

TEST(Settings, ProblemsCarryTheirLineAndKeepTheDefault)
{
    const struct {
        const char *text;
        int line;
    } cases[] = {
        {"[net]\nconnectTimeout = 0\n", 2},
        {"[net]\nconnectTimeout = 10s\n", 2},
        {"[net]\nrequestTimeout = -5\n", 2},
        {"[net]\nrequestTimeout = 99999999999999999999\n", 2},
        {"[net]\nmaxBodyBytes =\n", 2},
        {"[net]\n\nmaxBodyBytes = 1e6\n", 3},
        {"[net]\nmaxBodyBytes = 3221225472\n", 2},  // pages must stay below 2 GiB
        {"[net]\nconnecttimeout = 5\n", 2},  // keys are case-sensitive
        {"[search]\nparallelSources = yes\n", 2},
        {"[search]\nmergeSameTorrents = TRUE\n", 2},
        {"[hosts]\nmaker = http://maker.example/\n", 2},
        {"[hosts]\nmaker = maker.example:0\n", 2},
        {"[hosts]\nmaker = maker.example:\n", 2},
        {"[hosts]\ntv = a b\n", 2},
        {"[hosts]\nvod = [::1\n", 2},
        {"[pages]\nmakerHomePage = file:///etc/passwd\n", 2},
        {"[play]\nengineGuid = {1234}\n", 2},
        {"[play]\naddressPassPhrase =\n", 2},
        {"[hosts]\nmaker\n", 2},
        {"[hosts]\n = x\n", 2},
        {"maker = x\n", 1},
        {"[hosts\nmaker = x\n", 1},
        {"[hosts]\n[]\ntv = y\n", 2},
        {"; ok\n[nosuch]\nmaker = x\n", 2},
        {"[hosts]\nhome = x\n", 2},
    };
    const Settings defaults = btseeker::config::parseSettings("").settings;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const LoadedSettings loaded = btseeker::config::parseSettings(c.text);
        EXPECT_EQ(problemLines(loaded), std::vector<int>{c.line});
        const Settings &s = loaded.settings;
        EXPECT_EQ(s.makerHost, defaults.makerHost);
        EXPECT_EQ(s.tvHost, defaults.tvHost);
        EXPECT_EQ(s.vodHost, defaults.vodHost);
        EXPECT_EQ(s.makerHomePage, defaults.makerHomePage);
        EXPECT_EQ(s.engineGuid, defaults.engineGuid);
        EXPECT_EQ(s.addressPassPhrase, defaults.addressPassPhrase);
        EXPECT_EQ(s.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
        EXPECT_EQ(s.requestTimeoutSeconds, defaults.requestTimeoutSeconds);
        EXPECT_EQ(s.maxBodyBytes, defaults.maxBodyBytes);
        EXPECT_FALSE(s.parallelSources);
        EXPECT_FALSE(s.mergeSameTorrents);
    }
}

// Each numeric setting at both ends of its range: the lowest and highest values are
// taken; one below and one above are refused with the range as the reason, and the
// default stays. The numbers are the rule's, written out here.
TEST(Settings, NumericSettingsAtTheEdgesOfTheirRanges)
{
    using Read = long long (*)(const Settings &);
    const Read connect = [](const Settings &s) -> long long { return s.connectTimeoutSeconds; };
    const Read request = [](const Settings &s) -> long long { return s.requestTimeoutSeconds; };
    const Read body = [](const Settings &s) { return s.maxBodyBytes; };
    const std::string seconds = "must be a whole number of seconds from 1 to 86400";
    const std::string bytes = "must be a whole number of bytes from 1 to 1073741824";
    const struct {
        const char *line;   // in [net]
        Read read;
        long long kept;     // what the setting holds afterwards
        std::string reason; // empty when the value is taken
    } cases[] = {
        {"connectTimeout = 1", connect, 1, ""},
        {"connectTimeout = 86400", connect, 86400, ""},
        {"connectTimeout = 0", connect, 10, seconds},
        {"connectTimeout = 86401", connect, 10, seconds},

        {"requestTimeout = 1", request, 1, ""},
        {"requestTimeout = 86400", request, 86400, ""},
        {"requestTimeout = 0", request, 30, seconds},
        {"requestTimeout = 86401", request, 30, seconds},

        {"maxBodyBytes = 1", body, 1, ""},
        {"maxBodyBytes = 1073741824", body, 1073741824, ""},
        {"maxBodyBytes = 0", body, 64 << 20, bytes},
        {"maxBodyBytes = 1073741825", body, 64 << 20, bytes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const LoadedSettings loaded = btseeker::config::parseSettings(std::string("[net]\n") + c.line);
        EXPECT_EQ(c.read(loaded.settings), c.kept);
        EXPECT_EQ(onlyProblem(loaded), c.reason);
    }

    // The port of every [hosts] key, in both forms of a host.
    const std::string port = "port must be a number from 1 to 65535";
    const struct {
        const char *host;
        std::string reason;
    } ports[] = {
        {"a.example:1", ""},       {"a.example:65535", ""}, {"a.example:0", port},
        {"a.example:65536", port}, {"[::1]:1", ""},         {"[::1]:65535", ""},
        {"[::1]:0", port},         {"[::1]:65536", port},
    };
    for (const char *key : {"maker", "tv", "vod", "vodFallback", "address"}) {
        for (const auto &c : ports) {
            const std::string text = std::string("[hosts]\n") + key + " = " + c.host;
            SCOPED_TRACE(text);
            const LoadedSettings loaded = btseeker::config::parseSettings(text);
            EXPECT_EQ(onlyProblem(loaded), c.reason);
        }
    }
}

TEST(Settings, RepeatedKeyIsReportedAndTheLaterValueWins)
{
    const LoadedSettings loaded =
        btseeker::config::parseSettings("[hosts]\nmaker = a\n[net]\n[hosts]\nmaker = b\n");
    EXPECT_EQ(problemLines(loaded), std::vector<int>{5});
    EXPECT_EQ(loaded.settings.makerHost, "b");
}

// Sets or unsets one environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, std::optional<std::string> value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        apply(value);
    }
    ~ScopedEnvironment() { apply(m_old); }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    void apply(const std::optional<std::string> &value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    const char *m_name;
    std::optional<std::string> m_old;
};

TEST(Settings, PathRules)
{
    const struct {
        const char *name;
        std::string explicitPath;
        std::optional<std::string> config, xdg, home;
        std::string path;
    } cases[] = {
        {"--config wins", "/x/a.ini", "/env.ini", "/xdg", "/home/u", "/x/a.ini"},
        {"then $BTSEEKER_CONFIG", "", "/env.ini", "/xdg", "/home/u", "/env.ini"},
        {"then XDG", "", "", "/xdg", "/home/u", "/xdg/btseeker/btseeker.ini"},
        {"then ~/.config", "", std::nullopt, std::nullopt, "/home/u",
         "/home/u/.config/btseeker/btseeker.ini"},
        {"relative XDG ignored", "", std::nullopt, "rel", "/home/u",
         "/home/u/.config/btseeker/btseeker.ini"},
        {"nothing", "", std::nullopt, "", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment config("BTSEEKER_CONFIG", c.config);
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(btseeker::config::settingsPath(c.explicitPath), c.path);
    }
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/btseeker-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string &name, const std::string &text)
    {
        const std::string path = m_dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string m_dir;
};

TEST_F(SettingsFile, LoadsTheChosenFile)
{
    const std::string path = write("named.ini", "[hosts]\nmaker = named.example\nbad\n");
    const LoadedSettings loaded = btseeker::config::loadSettings(path);
    EXPECT_EQ(loaded.path, path);
    EXPECT_EQ(loaded.settings.makerHost, "named.example");
    EXPECT_EQ(problemLines(loaded), std::vector<int>{3});

    write("xdg/btseeker/btseeker.ini", "[hosts]\nmaker = xdg.example\n");
    const ScopedEnvironment config("BTSEEKER_CONFIG", std::nullopt);
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", m_dir + "/xdg");
    EXPECT_EQ(btseeker::config::loadSettings().settings.makerHost, "xdg.example");
}

TEST_F(SettingsFile, MissingOrUnreadableFiles)
{
    const ScopedEnvironment config("BTSEEKER_CONFIG", std::nullopt);
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", m_dir + "/empty");
    // The default location may simply not exist.
    LoadedSettings loaded = btseeker::config::loadSettings();
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(loaded.path, "");
    EXPECT_EQ(loaded.settings.connectTimeoutSeconds, 10);

    // A file the user named is expected to be there.
    for (const std::string &path : {m_dir + "/absent.ini", m_dir,
                                    write("big.ini", std::string(2 * 1024 * 1024, ';'))}) {
        SCOPED_TRACE(path);
        loaded = btseeker::config::loadSettings(path);
        EXPECT_EQ(problemLines(loaded), std::vector<int>{0});
        EXPECT_EQ(loaded.path, "");
        EXPECT_EQ(loaded.settings.requestTimeoutSeconds, 30);
    }
}

TEST(Settings, ExampleFileIsCleanAndMentionsEveryKey)
{
    std::ifstream file(BTSEEKER_EXAMPLE_INI, std::ios::binary);
    ASSERT_TRUE(file);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_TRUE(btseeker::config::parseSettings(text).problems.empty());
    // Entries are switched off as ";key = value" (descriptions are "; text");
    // switched on, every one of them is clean too.
    std::string uncommented;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.size() > 1 && line[0] == ';' && std::isalpha(static_cast<unsigned char>(line[1])))
            line.erase(0, 1);
        uncommented += line + "\n";
        start = end + 1;
    }
    const LoadedSettings loaded = btseeker::config::parseSettings(uncommented);
    EXPECT_TRUE(loaded.problems.empty())
        << loaded.problems.front().line << ": " << loaded.problems.front().message;
    for (const char *key :
         {"maker", "tv", "vod", "vodFallback", "address", "addressPassPhrase", "engineGuid",
          "makerHomePage", "thunderDownloadPage", "thunderPlayerDownloadPage", "connectTimeout",
          "requestTimeout", "maxBodyBytes", "caFile", "magnetHandlerPrefix", "playerCommand"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(uncommented.find(std::string("\n") + key + " = "), std::string::npos);
    }
}

}  // namespace
