#include "torrent/magnet.h"

namespace btseeker::torrent {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int base32Value(char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '2' && c <= '7')
        return c - '2' + 26;
    return -1;
}

std::optional<InfoHashBytes> fromHex(std::string_view digits)
{
    InfoHashBytes hash{};
    for (std::size_t i = 0; i < hash.size(); ++i) {
        const int high = hexValue(digits[2 * i]);
        const int low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        hash[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return hash;
}

std::optional<InfoHashBytes> fromBase32(std::string_view digits)
{
    InfoHashBytes hash{};
    unsigned buffer = 0;
    int bits = 0;
    std::size_t out = 0;
    for (const char c : digits) {
        const int value = base32Value(c);
        if (value < 0)
            return std::nullopt;
        buffer = (buffer << 5) | unsigned(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            hash[out++] = static_cast<unsigned char>(buffer >> bits);
            buffer &= (1u << bits) - 1;
        }
    }
    return hash;  // 32 digits are exactly 160 bits
}

}  // namespace

bool isMagnetLink(std::string_view text) { return text.starts_with(kMagnetPrefix); }

std::string infoHashFromMagnet(std::string_view link)
{
    const std::size_t colon = link.rfind(':');
    return std::string(colon == std::string_view::npos ? link : link.substr(colon + 1));
}

}  // namespace btseeker::torrent

namespace btseeker::torrent {

std::optional<InfoHashBytes> decodeInfoHash(std::string_view digits)
{
    if (digits.size() == 40)
        return fromHex(digits);
    if (digits.size() == 32)
        return fromBase32(digits);
    return std::nullopt;
}

}  // namespace btseeker::torrent
