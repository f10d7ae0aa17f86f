#pragma once
// RC4 stream cipher: key schedule over the key's bytes, then the keystream XORed over
// the data. Encryption and decryption are the same operation.

#include <string>
#include <string_view>

namespace btseeker::playback {

// A fresh cipher keyed with `key` applied to `data`. An empty key gives the data unchanged
// (RC4 has no keystream for an empty key).
std::string rc4(std::string_view key, std::string_view data);

}  // namespace btseeker::playback
