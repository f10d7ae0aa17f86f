#include "playback/rc4.h"

#include <gtest/gtest.h>

#include <string>

namespace btseeker::playback {
namespace {

std::string bytesFromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string hexFromBytes(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
        hex.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
    }
    return hex;
}

// RFC 6229: keystream (RC4 over zero bytes) at several offsets for two of its keys.
TEST(Rc4, MatchesRfc6229Keystreams)
{
    struct Case {
        const char *keyHex;
        std::size_t offset;
        const char *keystreamHex;
    };
    const Case cases[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {"0102030405", 4080, "068326a2118416d21f9d04b2cd1ca050"},
        {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
        {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
        {"0102030405060708090a0b0c0d0e0f10", 4080, "ff38265c1642c1abe8d3c2fe5e572bf8"},
        {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.keyHex) + " @" + std::to_string(c.offset));
        const std::string zeros(c.offset + 16, '\0');
        const std::string keystream = rc4(bytesFromHex(c.keyHex), zeros);
        EXPECT_EQ(hexFromBytes(keystream.substr(c.offset)), c.keystreamHex);
    }
}

// The classic text vectors, with keys of other lengths than RFC 6229's.
TEST(Rc4, MatchesTextVectorsAndStartsAfreshEachCall)
{
    struct Case {
        const char *key;
        const char *plain;
        const char *cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(hexFromBytes(rc4(c.key, c.plain)), c.cipherHex);
        EXPECT_EQ(rc4(c.key, rc4(c.key, c.plain)), c.plain);
    }
}

}  // namespace
}  // namespace btseeker::playback
