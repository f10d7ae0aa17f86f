#include "playback/page_fetch.h"

#include "net/http_fetch.h"

namespace btseeker::playback {

PageFetch httpPageFetch(const std::atomic<bool> *cancel)
{
    return [cancel](const std::string &url) {
        net::FetchOptions options;
        options.cancel = cancel;
        return net::httpFetch(url, options);
    };
}

std::string urlValue(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z')
                           || (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '_'
                           || byte == '~';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
    }
    return out;
}

std::string serviceUrl(std::string_view host, std::string_view pathAndQuery)
{
    if (host.empty())
        return {};
    std::string url = "http://";
    url.append(host);
    url.append(pathAndQuery);
    return url;
}

}  // namespace btseeker::playback
