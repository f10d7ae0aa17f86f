#pragma once
// Character-set conversion over iconv. "GBK" is served by the GB18030 codec,
// which is byte-identical to GBK on every GBK character and loses nothing else.

#include <string>
#include <string_view>

namespace btseeker::charset {

// Converts bytes between two character sets ("GBK" and "UTF-8" are the ones the
// application uses). Invalid input sequences are replaced by "?"; valid input
// converts exactly.
std::string convertCharset(std::string_view bytes, std::string_view from, std::string_view to);

std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

// The GBK form of a UTF-8 literal written in the source code, for example
// gbk("磁力搜索"). Source files are UTF-8; the application's text is GBK.
inline std::string gbk(std::string_view utf8Literal) { return utf8ToGbk(utf8Literal); }

// "%" + two hex digits becomes that byte, everything else is copied; with toGbk
// the result is then converted from UTF-8 to GBK.
std::string percentDecode(std::string_view text, bool toGbk = true);

// Every byte as "%" + two upper-case hex digits, letters and digits included.
std::string percentEncodeAll(std::string_view bytes);

}  // namespace btseeker::charset
