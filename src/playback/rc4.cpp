#include "playback/rc4.h"

#include <array>
#include <cstdint>
#include <utility>

namespace btseeker::playback {

std::string rc4(std::string_view key, std::string_view data)
{
    if (key.empty())
        return std::string(data);
    std::array<std::uint8_t, 256> s{};
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        j = static_cast<std::uint8_t>(j + s[i] + static_cast<std::uint8_t>(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }

    std::string out(data);
    std::uint8_t i = 0;
    j = 0;
    for (char &byte : out) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        byte = static_cast<char>(static_cast<std::uint8_t>(byte)
                                 ^ s[static_cast<std::uint8_t>(s[i] + s[j])]);
    }
    return out;
}

}  // namespace btseeker::playback
