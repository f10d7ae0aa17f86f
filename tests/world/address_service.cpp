// The video-address service: GET /app/20.php?url=CODE&u=INDEX, where CODE is the upper-case
// hex of RC4(pass phrase, HASH + "&kltvv=kltvv") and INDEX a file's index in the torrent.
// It answers
//   result&0&cookie&COOKIE&curl&HEX&kltvv
// with HEX the upper-case hex of RC4(pass phrase, the stream URL of that file on this
// world, UTF-8). A code that does not decrypt to a known hash, or an unknown index, gets
// "result&1&error&invalid request" without cookie. The pass phrase is --pass-phrase.
// Fault target "address".
#include "faults.h"
#include "play_files.h"
#include "services.h"

namespace btseeker::world {
namespace {

constexpr const char* kSuffix = "&kltvv=kltvv";

// The torrent's hash out of the request code; nothing when it is not one of ours.
std::optional<std::string> requestedHash(const std::string& code, const std::string& passPhrase)
{
    const auto encrypted = decodeHex(code);
    if (!encrypted) return std::nullopt;
    const std::string plain = rc4Cipher(passPhrase, *encrypted);
    if (!plain.ends_with(kSuffix)) return std::nullopt;
    return plain.substr(0, plain.size() - std::string(kSuffix).size());
}

std::optional<size_t> fileIndex(const std::string& text, const CatalogueEntry& entry)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    const size_t index = std::stoul(text);
    if (index >= entry.files.size()) return std::nullopt;
    return index;
}

}  // namespace

void registerAddressService(httplib::Server& server, World& world)
{
    server.Get("/app/20.php", withFault(world, "address", [&world](const httplib::Request& req,
                                                                   httplib::Response& res) {
        const std::string& passPhrase = world.options().passPhrase;
        const auto hash = requestedHash(req.get_param_value("url"), passPhrase);
        const CatalogueEntry* entry = hash ? findByHash(world.catalogue(), *hash) : nullptr;
        const auto index = entry ? fileIndex(req.get_param_value("u"), *entry) : std::nullopt;
        if (!index) {
            res.set_content("result&1&error&invalid request\r\n", "text/plain");
            return;
        }
        const std::string address = world.baseUrl() + streamPath(*entry, *index);
        res.set_content(std::string("result&0&cookie&") + kStreamCookie + "&curl&" +
                            upperHex(rc4Cipher(passPhrase, address)) + "&kltvv\r\n",
                        "text/plain");
    }));
}

}  // namespace btseeker::world
