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

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

// The value of the first "xt=urn:btih:" parameter, when there is one.
std::optional<std::string_view> btihParameter(std::string_view link)
{
    constexpr std::string_view name = "xt=urn:btih:";
    const std::size_t query = link.find('?');
    if (query == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = link.substr(query + 1);
    while (true) {
        const std::size_t amp = rest.find('&');
        const std::string_view parameter = rest.substr(0, amp);
        if (startsWithNoCase(parameter, name))
            return parameter.substr(name.size());
        if (amp == std::string_view::npos)
            return std::nullopt;
        rest = rest.substr(amp + 1);
    }
}

}  // namespace

MagnetHash readMagnetHash(std::string_view link)
{
    if (const auto value = btihParameter(link); value && decodeInfoHash(*value))
        return {std::string(*value), true};
    const std::size_t colon = link.rfind(':');
    return {std::string(colon == std::string_view::npos ? link : link.substr(colon + 1)), false};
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
