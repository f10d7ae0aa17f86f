// The [peers] section and [play] source: defaults, every key read, and values refused.

#include "config/settings.h"

#include <gtest/gtest.h>

namespace {

using btseeker::config::parseSettings;
using btseeker::config::PlaySource;

TEST(PeersSettings, DefaultsAndEveryKey)
{
    const auto defaults = parseSettings("").settings;
    EXPECT_EQ(defaults.source, PlaySource::Service);
    EXPECT_EQ(defaults.cacheFolder, "");
    EXPECT_EQ(defaults.cacheLimitMB, 4096);
    EXPECT_FALSE(defaults.keepFiles);
    EXPECT_EQ(defaults.uploadLimitKiBps, 0);
    EXPECT_TRUE(defaults.dht && defaults.localDiscovery && defaults.portMapping);
    EXPECT_EQ(defaults.listenPort, 0);
    EXPECT_EQ(defaults.metadataTimeoutSeconds, 60);

    const auto loaded = parseSettings("[play]\nsource = service-then-peers\n"
                                      "[peers]\ncacheFolder = /var/tmp/c\ncacheLimitMB = 10\n"
                                      "keepFiles = true\nuploadLimitKiBps = 64\ndht = false\n"
                                      "localDiscovery = false\nportMapping = false\n"
                                      "listenPort = 6881\nmetadataTimeout = 5\n");
    ASSERT_TRUE(loaded.problems.empty()) << loaded.problems.front().message;
    const auto &s = loaded.settings;
    EXPECT_EQ(s.source, PlaySource::ServiceThenPeers);
    EXPECT_EQ(s.cacheFolder, "/var/tmp/c");
    EXPECT_EQ(s.cacheLimitMB, 10);
    EXPECT_TRUE(s.keepFiles);
    EXPECT_EQ(s.uploadLimitKiBps, 64);
    EXPECT_FALSE(s.dht || s.localDiscovery || s.portMapping);
    EXPECT_EQ(s.listenPort, 6881);
    EXPECT_EQ(s.metadataTimeoutSeconds, 5);
    EXPECT_EQ(parseSettings("[play]\nsource = peers\n").settings.source, PlaySource::Peers);
}

TEST(PeersSettings, BadValuesAreReportedAndKeepTheDefault)
{
    for (const char *text : {"[play]\nsource = swarm\n", "[peers]\ncacheFolder = cache\n",
                             "[peers]\ncacheLimitMB = 0\n", "[peers]\nuploadLimitKiBps = -1\n",
                             "[peers]\nlistenPort = 65536\n", "[peers]\nkeepFiles = yes\n",
                             "[peers]\nmetadataTimeout = 0\n"}) {
        SCOPED_TRACE(text);
        const auto loaded = parseSettings(text);
        ASSERT_EQ(loaded.problems.size(), 1u);
        EXPECT_EQ(loaded.problems.front().line, 2);
        const auto &s = loaded.settings;
        EXPECT_EQ(s.source, PlaySource::Service);
        EXPECT_EQ(s.cacheFolder, "");
        EXPECT_EQ(s.cacheLimitMB, 4096);
        EXPECT_EQ(s.listenPort, 0);
        EXPECT_FALSE(s.keepFiles);
        EXPECT_EQ(s.metadataTimeoutSeconds, 60);
    }
}

}  // namespace
