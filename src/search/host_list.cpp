#include "search/host_list.h"

namespace btseeker::search {

std::vector<std::string> parseHostList(std::string_view body)
{
    // The body is read as text, and a text ends at its first NUL.
    const std::string_view text = body.substr(0, body.find('\0'));
    std::vector<std::string> hosts;
    const size_t first = text.find('*');
    if (first == std::string_view::npos)
        return hosts;
    size_t start = first + 1;
    for (size_t end = text.find('*', start); end != std::string_view::npos;
         end = text.find('*', start)) {
        hosts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return hosts;
}

std::string hostListUrl(const std::string &makerHost)
{
    return "http://" + makerHost + "/soft/btseeker/yqdz.asp";
}

std::vector<std::string> fetchSourceHosts(const std::string &makerHost, const FetchFunction &fetch,
                                          const std::atomic<bool> *cancel)
{
    if (makerHost.empty() || !fetch)
        return {};
    return parseHostList(fetch(hostListUrl(makerHost), cancel, nullptr));
}

}  // namespace btseeker::search
