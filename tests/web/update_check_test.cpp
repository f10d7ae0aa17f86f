#include "maker_server.h"
#include "net/charset.h"
#include "web/update_check.h"

#include <gtest/gtest.h>

namespace btseeker::web {
namespace {

using charset::gbk;

const std::string kHome = "http://maker.example/";

std::string productName() { return gbk("岚星全能搜"); }

// An announcement as the maker writes it, GBK.
std::string announcement(const std::string &marker, const std::string &rest)
{
    return gbk("最新版本 ") + marker + rest + gbk("，下载地址：http://dl.example/btseeker.exe");
}

TEST(CheckForUpdate, DecisionTable)
{
    const std::string name = productName();
    struct Case {
        const char *name;
        std::string info;
        bool manual;
        UpdateOutcome outcome;
    } cases[] = {
        {"newer", announcement(name + "v", "2.7"), false, UpdateOutcome::UpdateAvailable},
        {"newer, manual", announcement(name + "v", "2.7"), true, UpdateOutcome::UpdateAvailable},
        {"same", announcement(name + "v", "2.6"), false, UpdateOutcome::Nothing},
        {"same, manual", announcement(name + "v", "2.6"), true, UpdateOutcome::UpToDate},
        {"older, manual", announcement(name + "v", "1.9"), true, UpdateOutcome::UpToDate},
        {"2.10 reads as 2.1", announcement(name + "v", "2.10"), false, UpdateOutcome::Nothing},
        {"10.0 reads as 10", announcement(name + "v", "10.0"), false,
         UpdateOutcome::UpdateAvailable},
        {"capital V", announcement(name + "V", "2.7"), false, UpdateOutcome::UpdateAvailable},
        {"marker missing", announcement(gbk("新版"), "2.7"), false, UpdateOutcome::Nothing},
        {"marker missing, manual", announcement("v", "2.7"), true, UpdateOutcome::UpToDate},
        {"not a number", announcement(name + "v", "abc"), false, UpdateOutcome::Nothing},
        {"version cut short", name + "v3", false, UpdateOutcome::UpdateAvailable},
        {"empty, automatic", "", false, UpdateOutcome::Nothing},
        {"empty, manual", "", true, UpdateOutcome::UpToDate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateDecision decision = checkForUpdate(c.info, name, "2.6", kHome, c.manual);
        EXPECT_EQ(decision.outcome, c.outcome);
    }
}

TEST(CheckForUpdate, QuestionTextAndPagesToOpen)
{
    const std::string info = announcement(productName() + "v", "2.7");
    const UpdateDecision decision = checkForUpdate(info, productName(), "2.6", kHome, false);
    ASSERT_EQ(decision.outcome, UpdateOutcome::UpdateAvailable);
    EXPECT_EQ(decision.text, info + "\r\n\r\n" + gbk("是否更新？"));
    EXPECT_EQ(decision.caption, gbk("检测到新版本："));
    EXPECT_EQ(decision.downloadAddress, "http://dl.example/btseeker.exe");
    EXPECT_EQ(decision.pagesOnYes,
              (std::vector<std::string>{kHome, "http://dl.example/btseeker.exe"}));

    const UpdateDecision noHome = checkForUpdate(info, productName(), "2.6", "", false);
    EXPECT_EQ(noHome.pagesOnYes, std::vector<std::string>{"http://dl.example/btseeker.exe"});
}

TEST(CheckForUpdate, UpToDateMessage)
{
    const UpdateDecision decision = checkForUpdate("", productName(), "2.6", kHome, true);
    EXPECT_EQ(decision.text, "\"" + productName() + "v2.6\"" + gbk(" 已是最新版本，不需要升级。"));
    EXPECT_EQ(decision.caption, gbk("软件更新："));
    EXPECT_TRUE(decision.pagesOnYes.empty());
}

TEST(DownloadAddress, LastHttpAddressToTheEnd)
{
    struct Case {
        const char *name;
        std::string info;
        std::string address;
    } cases[] = {
        {"several addresses", gbk("主页 http://a.example/ 下载 http://b.example/x.exe"),
         "http://b.example/x.exe"},
        {"letter case ignored", "http://a.example/ HTTP://B.example/x.exe",
         "HTTP://B.example/x.exe"},
        {"runs to the end", gbk("下载 http://b.example/x.exe 谢谢"),
         gbk("http://b.example/x.exe 谢谢")},
        {"trailing line break dropped", "http://b.example/x.exe\r\n", "http://b.example/x.exe"},
        {"no address", gbk("下载 新版本"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(downloadAddress(c.info), c.address);
    }
}

TEST(FetchVersionInfo, AcceptsOnlyTextHoldingDownload)
{
    const std::string accepted = announcement(productName() + "v", "2.7");
    testing::MakerServer withDownload;
    withDownload.serve("/soft/btseeker/bbxx.txt", accepted);
    EXPECT_EQ(fetchVersionInfo(withDownload.host()), accepted);

    testing::MakerServer withoutDownload;
    withoutDownload.serve("/soft/btseeker/bbxx.txt", productName() + "v2.7 http://x/");
    EXPECT_EQ(fetchVersionInfo(withoutDownload.host()), "");

    EXPECT_EQ(fetchVersionInfo(testing::closedHost()), "");
    EXPECT_EQ(fetchVersionInfo(""), "");
}

}  // namespace
}  // namespace btseeker::web
