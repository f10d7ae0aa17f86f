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

}  // namespace btseeker::search
