#include "gbk.h"

#include <iconv.h>

#include <memory>

namespace btseeker::world {
namespace {

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

}  // namespace

std::optional<std::string> utf8ToGbk(const std::string& utf8)
{
    const iconv_t raw = iconv_open("GBK", "UTF-8");
    if (raw == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    IconvHandle cd(raw);
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    // GBK never needs more bytes than UTF-8 does, so one call converts everything.
    if (iconv(cd.get(), &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace btseeker::world
