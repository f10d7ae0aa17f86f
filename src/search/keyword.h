#pragma once
// The keyword as the search sites receive it in their addresses.

#include <string>
#include <string_view>

namespace btseeker::search {

// The GBK keyword converted to UTF-8, every byte written as "%" + two upper-case hex
// digits (letters and digits included). Not trimmed; empty text gives empty text.
std::string encodeKeyword(std::string_view keywordGbk);

// The encoded self-test keyword: a search for it queries no source. Its stored form
// keeps the full stop unencoded.
const std::string &selfTestKeyword();

// True for the stored form and for the form encodeKeyword gives the same text (the full
// stop as "%2E"), so that the keyword typed into the search box is recognised.
bool isSelfTestKeyword(std::string_view searchKeyword);

}  // namespace btseeker::search
