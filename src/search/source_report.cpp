#include "search/source_report.h"

#include "net/charset.h"

namespace btseeker::search {

const char *outcomeName(SourceOutcome outcome)
{
    switch (outcome) {
    case SourceOutcome::Delivered:
        return "delivered";
    case SourceOutcome::Empty:
        return "empty";
    case SourceOutcome::Failed:
        return "failed";
    case SourceOutcome::NotAsked:
        break;
    }
    return "not asked";
}

std::string sourceLine(const SourceReport &report)
{
    static const std::string label = charset::gbk("来源 ");
    std::string line = label + std::to_string(report.source);
    if (!report.host.empty())
        line += " " + report.host;
    line += std::string(": ") + outcomeName(report.outcome);
    if (report.outcome != SourceOutcome::NotAsked) {
        if (report.httpStatus != 0)
            line += ", HTTP " + std::to_string(report.httpStatus);
        line += ", " + std::to_string(report.bytes) + " bytes, " + std::to_string(report.hits)
                + " hits, " + std::to_string(report.milliseconds) + " ms";
    }
    if (!report.reason.empty())
        line += ", " + report.reason;
    return line;
}

namespace {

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

}  // namespace

std::string sourceTipLine(const SourceReport &report)
{
    SourceReport shown = report;
    shown.host = tipPiece(report.host);
    shown.reason = tipPiece(report.reason);
    return sourceLine(shown);
}

}  // namespace btseeker::search
