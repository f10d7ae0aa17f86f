#include "support/stub_programs.h"
#include "tools/hand_off.h"

#include <gtest/gtest.h>

#include <vector>

namespace btseeker::tools {
namespace {

using namespace std::chrono_literals;

const std::string kLink = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567";
const std::string kPage = "http://127.0.0.1:1/thunder";

// Answers questions from a script and remembers which were asked.
struct ScriptedAnswers {
    std::vector<bool> answers;
    std::vector<std::string> asked;
    AskYesNo asker()
    {
        return [this](const HandOffQuestion &question) {
            asked.push_back(question.caption);
            return asked.size() <= answers.size() && answers[asked.size() - 1];
        };
    }
};

TEST(DecideHandOff, FollowsTheQuestions)
{
    for (HandOffTarget target : {HandOffTarget::Thunder, HandOffTarget::ThunderPlayer}) {
        const HandOffQuestions &q = handOffQuestions(target);
        struct Case {
            const char *name;
            bool installed;
            std::vector<bool> answers;
            std::vector<std::string> asked;
            HandOffAction action;
            std::string address;
        } cases[] = {
            {"installed", true, {}, {}, HandOffAction::HandOver, kLink},
            {"yes: download page", false, {true}, {q.missing.caption},
             HandOffAction::OpenDownloadPage, kPage},
            {"no, yes: forced", false, {false, true}, {q.missing.caption, q.force.caption},
             HandOffAction::HandOver, kLink},
            {"no, no: nothing", false, {false, false}, {q.missing.caption, q.force.caption},
             HandOffAction::None, ""},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (target == HandOffTarget::Thunder ? " thunder"
                                                                                 : " player"));
            ScriptedAnswers script{c.answers, {}};
            const HandOffDecision decision =
                decideHandOff(target, c.installed, kLink, kPage, script.asker());
            EXPECT_EQ(decision.action, c.action);
            EXPECT_EQ(decision.address, c.address);
            EXPECT_EQ(script.asked, c.asked);
        }
    }
    EXPECT_NE(handOffQuestions(HandOffTarget::Thunder).missing.text,
              handOffQuestions(HandOffTarget::ThunderPlayer).missing.text);
}

TEST(DownloadPageOf, PicksTheTargetsSetting)
{
    config::Settings settings;
    settings.thunderDownloadPage = "http://a/";
    settings.thunderPlayerDownloadPage = "http://b/";
    EXPECT_EQ(downloadPageOf(HandOffTarget::Thunder, settings), "http://a/");
    EXPECT_EQ(downloadPageOf(HandOffTarget::ThunderPlayer, settings), "http://b/");
}

TEST(HandOff, InstalledHandlerGetsTheLinkWithoutQuestions)
{
    testing::StubFolder stubs;
    ToolCommands commands;
    commands.xdgMime = stubs.writeScript("xdg-mime", "echo xunlei.desktop");
    commands.xdgOpen = stubs.writeRecorder("xdg-open");
    commands.magnetHandlerPrefix = "xunlei";
    ScriptedAnswers script;
    const HandOffDecision decision =
        handOff(HandOffTarget::Thunder, commands, kLink, kPage, script.asker());
    EXPECT_EQ(decision.action, HandOffAction::HandOver);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(stubs.waitForArguments("xdg-open", 5s), std::vector{kLink});
}

TEST(HandOff, MissingPlayerAndYesOpensTheDownloadPage)
{
    testing::StubFolder stubs;
    ToolCommands commands;
    commands.xdgOpen = stubs.writeRecorder("xdg-open");
    commands.playerCommand = "player";
    commands.searchPath = stubs.path().string();
    ScriptedAnswers script{{true}, {}};
    const HandOffDecision decision =
        handOff(HandOffTarget::ThunderPlayer, commands, kLink, kPage, script.asker());
    EXPECT_EQ(decision.action, HandOffAction::OpenDownloadPage);
    EXPECT_EQ(stubs.waitForArguments("xdg-open", 5s), std::vector{kPage});
}

}  // namespace
}  // namespace btseeker::tools
