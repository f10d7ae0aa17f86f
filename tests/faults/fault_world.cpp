#include "fault_world.h"

#include "net/charset.h"
#include "net/http_fetch.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace faults {

const char *const kSpoiltUtf8 = "\xE4\xB8\xFF\xF0\x9F\x98\x80\xF0\xA0\x80\x80";
const char *const kUnspoiltTail = "\xF0\x9F\x98\x80\xF0\xA0\x80\x80";

std::chrono::milliseconds timeBound(const std::string &mode)
{
    const bool held = mode == "silent" || mode == "trickle";
    return (held ? kHeldFetch : std::chrono::milliseconds(0)) + kSlack;
}

void useShortLimits()
{
    btseeker::net::setFetchLimits({kConnectSeconds, kRequestSeconds, kBodyCap});
}

std::optional<btseeker::world::WorldProcess> startWorld(std::vector<std::string> extraArgs)
{
    extraArgs.insert(extraArgs.begin(), {"--silent-max-sec", "30"});
    return btseeker::world::WorldProcess::start(extraArgs);
}

bool applyFault(btseeker::world::WorldProcess &world, const std::string &target,
                const std::string &mode)
{
    return mode == "closed" || world.setFault(target, mode);
}

std::string closedHostPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return "127.0.0.1:" + std::to_string(port);
}

nlohmann::json catalogueEntries(const btseeker::world::WorldProcess &world, int source,
                                const std::string &keywordUtf8)
{
    const std::string path = "/_world/catalogue?source=" + std::to_string(source) +
                             "&keyword=" + btseeker::charset::percentEncodeAll(keywordUtf8);
    const auto body = world.get(path);
    if (!body)
        return nlohmann::json::object();
    return nlohmann::json::parse(*body, nullptr, false);
}

std::vector<std::string> pageHashes(const btseeker::world::WorldProcess &world, int source,
                                    const std::string &keywordUtf8, int page)
{
    const nlohmann::json answer = catalogueEntries(world, source, keywordUtf8);
    std::vector<std::string> hashes;
    if (!answer.is_object() || !answer.contains("entries"))
        return hashes;
    const size_t perPage = answer.at("perPage").get<size_t>();
    const auto &entries = answer.at("entries");
    for (size_t i = (page - 1) * perPage; i < entries.size() && i < page * perPage; ++i)
        hashes.push_back(entries[i].at("hash").get<std::string>());
    // A scraper takes at most 51 hits of a page.
    if (hashes.size() > 51)
        hashes.resize(51);
    return hashes;
}

std::string infoHashOf(const std::string &link)
{
    std::string hash = link.substr(link.rfind(':') + 1);
    std::transform(hash.begin(), hash.end(), hash.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return hash;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace faults
