#include "search/host_list.h"

#include <algorithm>

namespace btseeker::search {

namespace {

bool isHostByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
           || c == '.' || c == '_';
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool isHostEntry(std::string_view entry)
{
    std::string_view host = entry;
    if (host.starts_with('[')) {
        // "[v6]" or "[v6]:port": hexadecimal digits, ":" and "." within the brackets.
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && !(rest.front() == ':' && allDigits(rest.substr(1))))
            return false;
        host = host.substr(1, close - 1);
        return !host.empty() && host.size() <= 45
               && std::all_of(host.begin(), host.end(), [](char c) {
                      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')
                             || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
                  });
    }
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        if (!allDigits(host.substr(colon + 1)) || host.size() - colon > 6)
            return false;
        host = host.substr(0, colon);
    }
    return !host.empty() && host.size() <= kMostHostNameBytes
           && std::all_of(host.begin(), host.end(), isHostByte);
}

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
        const std::string_view entry = text.substr(start, end - start);
        hosts.emplace_back(isHostEntry(entry) ? entry : std::string_view());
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
