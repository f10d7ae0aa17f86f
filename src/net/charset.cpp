#include "net/charset.h"

#include "net/text.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <utility>

namespace btseeker::charset {
namespace {

std::string iconvName(std::string_view name)
{
    const std::string upper = text::toUpper(name);
    if (upper == "GBK" || upper == "CP936" || upper == "GB2312")
        return "GB18030";
    return upper;
}

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// iconv descriptors are not thread-safe but cheap to keep: one cache per thread.
iconv_t descriptorFor(const std::string &from, const std::string &to)
{
    thread_local std::map<std::pair<std::string, std::string>, IconvHandle> cache;
    auto key = std::make_pair(from, to);
    auto it = cache.find(key);
    if (it == cache.end()) {
        iconv_t cd = iconv_open(to.c_str(), from.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1))
            return cd;
        it = cache.emplace(std::move(key), IconvHandle(cd)).first;
    }
    iconv(it->second.get(), nullptr, nullptr, nullptr, nullptr);  // reset shift state
    return it->second.get();
}

}  // namespace

std::string convertCharset(std::string_view bytes, std::string_view from, std::string_view to)
{
    if (bytes.empty())
        return {};
    const std::string fromName = iconvName(from);
    const std::string toName = iconvName(to);
    if (fromName == toName)
        return std::string(bytes);
    iconv_t cd = descriptorFor(fromName, toName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};

    std::string out;
    out.resize(bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    size_t written = 0;
    while (inLeft > 0) {
        char *outPtr = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        written = out.size() - outLeft;
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {
            // Invalid or incomplete sequence: one "?" for the offending byte.
            if (written == out.size())
                out.resize(out.size() * 2);
            out[written++] = '?';
            ++in;
            --inLeft;
        }
    }
    out.resize(written);
    return out;
}

std::string utf8ToGbk(std::string_view utf8) { return convertCharset(utf8, "UTF-8", "GBK"); }

std::string gbkToUtf8(std::string_view gbk) { return convertCharset(gbk, "GBK", "UTF-8"); }

std::string percentDecode(std::string_view textIn, bool toGbk)
{
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    // A missing digit (end of text) reads as 0; a byte that is no hex digit as -2.
    auto digitValue = [&](size_t index) -> int {
        if (index >= textIn.size())
            return 0;
        const char c = text::toUpper(textIn.substr(index, 1))[0];
        const size_t pos = kDigits.find(c);
        return pos == std::string_view::npos ? -2 : static_cast<int>(pos);
    };
    std::string out;
    out.reserve(textIn.size());
    for (size_t i = 0; i < textIn.size(); ++i) {
        if (textIn[i] != '%') {
            out.push_back(textIn[i]);
            continue;
        }
        const int value = (digitValue(i + 1) * 16 + digitValue(i + 2)) & 0xFF;
        if (value != 0)
            out.push_back(static_cast<char>(value));
        i += 2;
    }
    return toGbk ? utf8ToGbk(out) : out;
}

std::string percentEncodeAll(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        out.push_back('%');
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

}  // namespace btseeker::charset
