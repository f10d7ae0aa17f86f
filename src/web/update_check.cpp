#include "web/update_check.h"

#include "net/charset.h"
#include "net/http_fetch.h"
#include "net/text.h"
#include "web/maker_site.h"

#include <charconv>

namespace btseeker::web {

std::string fetchVersionInfo(const std::string &makerHost, const std::atomic<bool> *cancel)
{
    const std::string address = makerFileAddress(makerHost, "bbxx.txt");
    if (address.empty())
        return {};
    net::FetchOptions options;
    options.cancel = cancel;
    std::string body = text::cutAtNul(net::httpFetch(address, options));
    return isVersionInfo(body) ? body : std::string();
}

bool isVersionInfo(std::string_view text)
{
    static const std::string download = charset::gbk("下载");
    return text::find(text, download) != -1;
}

std::string announcedVersion(std::string_view versionInfo, std::string_view productName)
{
    const std::string marker = std::string(productName) + "v";
    const int at = text::find(versionInfo, marker, 1, {.ignoreCase = true});
    if (at == -1)
        return {};
    return text::middle(versionInfo, at + static_cast<int>(marker.size()), 3);
}

float versionNumber(std::string_view versionText)
{
    const size_t first = versionText.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return 0;
    float number = 0;
    const char *begin = versionText.data() + first;
    const auto [end, error] = std::from_chars(begin, versionText.data() + versionText.size(),
                                              number, std::chars_format::fixed);
    return error == std::errc() ? number : 0;
}

std::string downloadAddress(std::string_view versionInfo)
{
    const int at = text::findBackwards(versionInfo, "http://", std::nullopt, {.ignoreCase = true});
    if (at == -1)
        return {};
    std::string address(versionInfo.substr(static_cast<size_t>(at) - 1));
    const size_t last = address.find_last_not_of(" \t\r\n");
    address.resize(last + 1);
    return address;
}

UpdateDecision checkForUpdate(std::string_view versionInfo, std::string_view productName,
                              std::string_view productVersion, std::string_view makerHomePage,
                              bool manualCheck)
{
    UpdateDecision decision;
    const float announced = versionNumber(announcedVersion(versionInfo, productName));
    if (announced > versionNumber(productVersion)) {
        decision.outcome = UpdateOutcome::UpdateAvailable;
        decision.text = std::string(versionInfo) + "\r\n\r\n" + charset::gbk("是否更新？");
        decision.caption = charset::gbk("检测到新版本：");
        decision.downloadAddress = downloadAddress(versionInfo);
        if (!makerHomePage.empty())
            decision.pagesOnYes.emplace_back(makerHomePage);
        if (!decision.downloadAddress.empty())
            decision.pagesOnYes.push_back(decision.downloadAddress);
    } else if (manualCheck) {
        decision.outcome = UpdateOutcome::UpToDate;
        decision.text = "\"" + std::string(productName) + "v" + std::string(productVersion) + "\""
                        + charset::gbk(" 已是最新版本，不需要升级。");
        decision.caption = charset::gbk("软件更新：");
    }
    return decision;
}

}  // namespace btseeker::web
