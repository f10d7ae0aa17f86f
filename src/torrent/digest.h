#pragma once
// SHA-1 through OpenSSL's EVP interface, written as upper-case hex.

#include <initializer_list>
#include <string>
#include <string_view>

namespace btseeker::torrent {

// Each byte as two upper-case hex digits, concatenated.
std::string bytesToHex(std::string_view bytes);

// SHA-1 of the bytes as 40 upper-case hex digits; empty when the digest fails.
std::string digestHex(std::string_view bytes);

// The same over the concatenation of the pieces, without building it.
std::string digestHex(std::initializer_list<std::string_view> pieces);

}  // namespace btseeker::torrent
