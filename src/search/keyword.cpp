#include "search/keyword.h"

#include "net/charset.h"

namespace btseeker::search {

std::string encodeKeyword(std::string_view keywordGbk)
{
    return charset::percentEncodeAll(charset::gbkToUtf8(keywordGbk));
}

const std::string &selfTestKeyword()
{
    // The company name, a full stop and the words for "software test", encoded.
    static const std::string keyword =
        "%E5%B2%9A%E6%98%9F%E7%A7%91%E6%8A%80.%E8%BD%AF%E4%BB%B6%E6%B5%8B%E8%AF%95";
    return keyword;
}

bool isSelfTestKeyword(std::string_view searchKeyword)
{
    static const std::string typed = [] {
        std::string text = selfTestKeyword();
        text.replace(text.find('.'), 1, "%2E");
        return text;
    }();
    return searchKeyword == selfTestKeyword() || searchKeyword == typed;
}

}  // namespace btseeker::search
