#include "web/maker_site.h"

namespace btseeker::web {

std::string makerFileAddress(const std::string &makerHost, std::string_view fileName)
{
    if (makerHost.empty())
        return {};
    std::string address = "http://" + makerHost;
    address += kSitePath;
    address += fileName;
    return address;
}

}  // namespace btseeker::web
