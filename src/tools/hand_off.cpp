#include "tools/hand_off.h"

#include "net/charset.h"

namespace btseeker::tools {

const HandOffQuestions &handOffQuestions(HandOffTarget target)
{
    static const HandOffQuestions thunder{
        {charset::gbk("检测到您还未安装迅雷，是否下载迅雷？"), charset::gbk("未安装迅雷")},
        {charset::gbk("确定不安装迅雷强制下载？此操作系统可能不会响应。"),
         charset::gbk("强制下载")},
    };
    static const HandOffQuestions player{
        {charset::gbk("检测到您还未安装迅雷影音播放器，是否下载迅雷影音？"),
         charset::gbk("未安装播放器")},
        {charset::gbk("确定不安装播放器强制在线播放？此操作系统可能不会响应。"),
         charset::gbk("强制播放")},
    };
    return target == HandOffTarget::Thunder ? thunder : player;
}

HandOffDecision decideHandOff(HandOffTarget target, bool installed, const std::string &link,
                              const std::string &downloadPage, const AskYesNo &ask)
{
    if (installed)
        return {HandOffAction::HandOver, link};
    const HandOffQuestions &questions = handOffQuestions(target);
    if (ask(questions.missing))
        return {HandOffAction::OpenDownloadPage, downloadPage};
    if (ask(questions.force))
        return {HandOffAction::HandOver, link};
    return {};
}

std::string downloadPageOf(HandOffTarget target, const config::Settings &settings)
{
    return target == HandOffTarget::Thunder ? settings.thunderDownloadPage
                                            : settings.thunderPlayerDownloadPage;
}

bool carryOut(HandOffTarget target, const HandOffDecision &decision, const ToolCommands &commands)
{
    switch (decision.action) {
    case HandOffAction::HandOver:
        return target == HandOffTarget::Thunder ? openWithMagnetHandler(commands, decision.address)
                                                : startPlayerWith(commands, decision.address);
    case HandOffAction::OpenDownloadPage:
        return openInBrowser(commands, decision.address);
    case HandOffAction::None:
        break;
    }
    return false;
}

HandOffDecision handOff(HandOffTarget target, const ToolCommands &commands, const std::string &link,
                        const std::string &downloadPage, const AskYesNo &ask)
{
    const bool installed = target == HandOffTarget::Thunder ? isThunderInstalled(commands)
                                                            : isPlayerInstalled(commands);
    HandOffDecision decision = decideHandOff(target, installed, link, downloadPage, ask);
    carryOut(target, decision, commands);
    return decision;
}

}  // namespace btseeker::tools
