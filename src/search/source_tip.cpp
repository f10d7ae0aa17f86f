#include "search/source_tip.h"

#include <array>
#include <optional>
#include <utility>

#include "base/number_between.h"
#include "net/charset.h"

namespace btseeker::search {

namespace {

using base::numberBetween;

// GBK text for one line of a tip: control bytes blanked, at most kMostTipPieceBytes
// bytes ending on a whole character, then "…".
std::string tipPiece(std::string_view gbk)
{
    std::string piece;
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        const std::size_t length = byte >= 0x81 && byte <= 0xFE && i + 1 < gbk.size() ? 2 : 1;
        if (piece.size() + length > kMostTipPieceBytes)
            break;
        if (length == 1 && (byte < 0x20 || byte == 0x7F))
            piece.push_back(' ');
        else
            piece.append(gbk.substr(i, length));
        i += length;
    }
    if (i < gbk.size())
        piece += charset::gbk("…");
    return piece;
}

const char *outcomeText(SourceOutcome outcome)
{
    switch (outcome) {
    case SourceOutcome::Delivered:
        return "有结果";
    case SourceOutcome::Empty:
        return "无结果";
    case SourceOutcome::Failed:
        return "失败";
    case SourceOutcome::NotAsked:
        break;
    }
    return "未查询";
}

}  // namespace

std::optional<std::string> reasonText(std::string_view reason)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kWords{{
        {"out of memory", "内存不足"},
        {"over the body cap", "页面超过大小上限"},
        {"cut short in the response head", "应答头未收完就断开"},
        {"redirect refused", "拒绝重定向"},
        {"bad address", "地址无效"},
        {"refused", "连接被拒绝"},
        {"host not found", "找不到主机"},
        {"cancelled", "已取消"},
        {"closed without an answer", "连接关闭，没有应答"},
        {"TLS error", "TLS 错误"},
        {"TLS error: the certificate is for another host", "TLS 错误：证书属于其他主机"},
        {"TLS error: the certificate has expired", "TLS 错误：证书已过期"},
        {"TLS error: the certificate is not valid yet", "TLS 错误：证书尚未生效"},
        {"TLS error: the certificate's authority is not trusted", "TLS 错误：证书的颁发机构不受信任"},
        {"TLS error: the CA file cannot be read", "TLS 错误：无法读取 CA 文件"},
    }};
    for (const auto &[words, text] : kWords) {
        if (reason == words)
            return std::string(text);
    }
    if (const auto n = numberBetween(reason, "time-out after ", " s"); !n.empty())
        return std::string(n) + " 秒后超时";
    if (const auto n = numberBetween(reason, "server answered ", ""); !n.empty())
        return "服务器应答 " + std::string(n);
    if (const auto n = numberBetween(reason, "cut short after ", " bytes"); !n.empty())
        return "收到 " + std::string(n) + " 字节后断开";
    if (const auto n = numberBetween(reason, "TLS error: the certificate was refused (", ")");
        !n.empty())
        return "TLS 错误：证书被拒绝（" + std::string(n) + "）";
    return std::nullopt;
}

std::string sourceTipLine(const SourceReport &report)
{
    std::string gbk = charset::gbk("来源 ") + std::to_string(report.source);
    if (!report.host.empty())
        gbk += " " + tipPiece(report.host);
    std::string rest = std::string("：") + outcomeText(report.outcome);
    if (report.outcome != SourceOutcome::NotAsked) {
        if (report.httpStatus != 0)
            rest += "，HTTP " + std::to_string(report.httpStatus);
        rest += "，" + std::to_string(report.bytes) + " 字节，" + std::to_string(report.hits)
                + " 个结果，" + std::to_string(report.milliseconds) + " 毫秒";
    }
    gbk += charset::gbk(rest);
    if (const auto text = reasonText(report.reason))
        gbk += charset::gbk("，") + tipPiece(charset::gbk(*text));
    else if (!report.reason.empty())
        gbk += charset::gbk("，网络错误（") + tipPiece(report.reason) + charset::gbk("）");
    return gbk;
}

}  // namespace btseeker::search
