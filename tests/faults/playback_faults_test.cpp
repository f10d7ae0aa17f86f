// The online-play services failing in each way: a broken video-on-demand list falls back
// to the second service, a broken fallback (with the first one refusing) and a broken
// address service end in their failure paths, all within the fetch time-outs.

#include "fault_world.h"

#include "net/charset.h"
#include "playback/address_resolution.h"
#include "playback/file_list.h"

#include <gtest/gtest.h>

#include <tuple>

namespace faults {
namespace {

using namespace btseeker;
using Clock = std::chrono::steady_clock;

constexpr const char *kPassPhrase = "1234567abcde";  // the world's default

struct Torrent {
    std::string hash;
    size_t fileCount = 0;
};

// The first catalogue entry with several files.
std::optional<Torrent> torrentWithFiles(const world::WorldProcess &world)
{
    const auto body = world.get("/_world/catalogue");
    if (!body)
        return std::nullopt;
    const auto catalogue = nlohmann::json::parse(*body, nullptr, false);
    if (!catalogue.is_object())
        return std::nullopt;
    for (const auto &entry : catalogue.at("entries"))
        if (entry.at("files").size() >= 2)
            return Torrent{entry.at("hash").get<std::string>(), entry.at("files").size()};
    return std::nullopt;
}

class ServiceFault : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    void SetUp() override
    {
        m_world = startWorld();
        ASSERT_TRUE(m_world) << "btseeker-world did not start";
        useShortLimits();
        m_torrent = torrentWithFiles(*m_world);
        ASSERT_TRUE(m_torrent);
        m_settings.vodHost = m_settings.vodFallbackHost = m_settings.addressHost =
            m_world->hostPort();
        m_settings.addressPassPhrase = kPassPhrase;
    }

    std::optional<world::WorldProcess> m_world;
    std::optional<Torrent> m_torrent;
    config::Settings m_settings;
};

TEST_P(ServiceFault, EndsInTimeOnItsFallbackOrFailurePath)
{
    const auto &[service, mode] = GetParam();
    ASSERT_TRUE(applyFault(*m_world, service, mode));
    if (mode == "closed") {
        std::string &host = service == "vod"           ? m_settings.vodHost
                            : service == "vodFallback" ? m_settings.vodFallbackHost
                                                       : m_settings.addressHost;
        host = closedHostPort();
    }
    // The fallback is asked only when the first service lists nothing.
    if (service == "vodFallback") {
        ASSERT_TRUE(m_world->setFault("vod", "refuse"));
    }
    const bool spoilt = mode == "badutf8";
    const auto start = Clock::now();

    if (service == "address") {
        const playback::Resolution resolution = playback::resolveAddress(
            m_torrent->hash, "0", m_settings, playback::httpPageFetch());
        EXPECT_LT(millisecondsSince(start), timeBound(mode).count());
        EXPECT_EQ(resolution.ok, spoilt);  // the answer holds no text to spoil
        if (!spoilt) {
            ASSERT_TRUE(resolution.failure);
            EXPECT_EQ(resolution.failure->text, playback::resolveFailure().text);
            EXPECT_TRUE(resolution.address.empty());
        }
        return;
    }

    const playback::FileListOutcome outcome = playback::runFileListLookup(
        m_torrent->hash, m_settings, playback::httpPageFetch());
    RecordProperty("milliseconds", std::to_string(millisecondsSince(start)));
    EXPECT_LT(millisecondsSince(start), timeBound(mode).count());
    EXPECT_FALSE(outcome.cancelled);
    // Reset and endless send the first half of the answer: its rows are listed.
    if (mode == "reset" || mode == "endless") {
        EXPECT_FALSE(outcome.failure);
        EXPECT_EQ(outcome.service, service == "vod" ? playback::FileListService::Vod
                                                    : playback::FileListService::Fallback);
        EXPECT_FALSE(outcome.rows.empty());
        EXPECT_LT(outcome.rows.size(), m_torrent->fileCount);
        for (const playback::FileListRow &row : outcome.rows)
            EXPECT_TRUE(row.text.starts_with(row.index + " "));
        EXPECT_LT(peakResidentKiB(), kPeakResidentKiB);
        return;
    }
    if (service == "vodFallback" && !spoilt) {
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->text, playback::lookupFailure().text);
        EXPECT_TRUE(outcome.rows.empty());
        return;
    }
    EXPECT_FALSE(outcome.failure);
    const auto listedBy = service == "vod" && spoilt ? playback::FileListService::Vod
                                                     : playback::FileListService::Fallback;
    EXPECT_EQ(outcome.service, listedBy);
    ASSERT_EQ(outcome.rows.size(), m_torrent->fileCount);
    for (const playback::FileListRow &row : outcome.rows) {
        SCOPED_TRACE(charset::gbkToUtf8(row.text));
        EXPECT_TRUE(row.text.starts_with(row.index + " "));
        // The characters outside GBK come through; the bytes that are no UTF-8 are
        // replaced ("?" here, U+FFFD where the fallback's JSON writer replaced them).
        if (spoilt) {
            EXPECT_NE(charset::gbkToUtf8(row.name).find(kUnspoiltTail), std::string::npos);
        }
        if (spoilt && service == "vod") {
            EXPECT_TRUE(row.name.starts_with("???"));
        }
    }
    EXPECT_LT(peakResidentKiB(), kPeakResidentKiB);
}

INSTANTIATE_TEST_SUITE_P(Matrix, ServiceFault,
                         ::testing::Combine(::testing::Values("vod", "vodFallback", "address"),
                                            ::testing::ValuesIn(kFaultModes)),
                         [](const auto &info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param);
                         });

}  // namespace
}  // namespace faults
