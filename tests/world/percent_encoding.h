// Percent-encoding as the world's sites and services write it, and its decoding.
#pragma once

#include <string>

namespace btseeker::world {

enum class PercentKeep {
    Unreserved,  // letters, digits and "-_.~" stay; every other byte becomes %XX
    Nothing,     // every byte becomes %XX, letters and digits included
};

// Upper-case hex digits.
std::string percentEncode(const std::string& bytes, PercentKeep keep = PercentKeep::Unreserved);
inline std::string percentEncodeAll(const std::string& bytes)
{
    return percentEncode(bytes, PercentKeep::Nothing);
}
// A "%" not followed by two hex digits stays as it is.
std::string percentDecode(const std::string& text);

// The value of one hex digit of either case; -1 for any other character.
int hexDigitValue(char c);

}  // namespace btseeker::world
