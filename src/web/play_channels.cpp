#include "web/play_channels.h"

#include "net/http_fetch.h"
#include "net/text.h"
#include "web/maker_site.h"

namespace btseeker::web {

std::vector<std::string> parsePlayChannels(std::string_view body) { return text::split(body, "*"); }

std::vector<std::string> fetchPlayChannels(const std::string &makerHost,
                                           const std::atomic<bool> *cancel)
{
    const std::string address = makerFileAddress(makerHost, "bftd.asp");
    if (address.empty())
        return {};
    net::FetchOptions options;
    options.cancel = cancel;
    return parsePlayChannels(text::cutAtNul(net::httpFetch(address, options)));
}

}  // namespace btseeker::web
