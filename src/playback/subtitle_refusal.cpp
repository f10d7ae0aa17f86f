#include "playback/subtitle_refusal.h"

#include <array>
#include <filesystem>
#include <utility>

#include "base/number_between.h"

namespace btseeker::playback {

namespace {

using base::numberBetween;

using Words = std::pair<std::string_view, std::string_view>;

// The system's error texts the checked reader passes on (strerror in the C locale).
constexpr std::array<Words, 11> kSystemErrors{{
    {"No such file or directory", "文件不存在"},
    {"Permission denied", "没有权限"},
    {"Operation not permitted", "不允许这样做"},
    {"Input/output error", "输入输出错误"},
    {"Too many open files", "打开的文件太多"},
    {"File name too long", "文件名太长"},
    {"Not a directory", "路径中有一节不是文件夹"},
    {"Too many levels of symbolic links", "符号链接的层数太多"},
    {"Cannot allocate memory", "内存不足"},
    {"Is a directory", "是文件夹"},
    {"No such device or address", "没有这个设备"},
}};

constexpr std::array<Words, 3> kWords{{
    {"is a directory", "是文件夹"},
    {"not a regular file", "不是普通文件"},
    {"too much to draw at one instant", "同一时刻要画的字太多"},
}};

std::string systemErrorText(std::string_view error)
{
    for (const auto &[english, chinese] : kSystemErrors) {
        if (error == english)
            return std::string(chinese);
    }
    return std::string(error);
}

}  // namespace

std::string subtitleRefusalText(std::string_view refusal)
{
    for (const auto &[english, chinese] : kWords) {
        if (refusal == english)
            return std::string(chinese);
    }
    for (const auto &[prefix, chinese] : {Words{"cannot open: ", "无法打开："},
                                          Words{"cannot read: ", "无法读取："}}) {
        if (refusal.starts_with(prefix))
            return std::string(chinese) + systemErrorText(refusal.substr(prefix.size()));
    }
    if (const std::string_view cues = numberBetween(refusal, "more than ", " cues at once"); !cues.empty())
        return "同一时刻超过 " + std::string(cues) + " 条字幕";
    for (const auto &[unit, chinese] : {Words{" MiB", " MiB"}, Words{" KiB", " KiB"},
                                        Words{" bytes", " 字节"}}) {
        if (const std::string_view size = numberBetween(refusal, "larger than ", unit); !size.empty())
            return "超过 " + std::string(size) + std::string(chinese);
    }
    if (const std::string_view seconds = numberBetween(refusal, "no data within ", " s"); !seconds.empty())
        return std::string(seconds) + " 秒内没有数据";
    return std::string(refusal);
}

std::string subtitleRefusalCaption(const std::string &pathUtf8, std::string_view refusal)
{
    return "字幕未加载：" + std::filesystem::path(pathUtf8).filename().string() + "（"
           + subtitleRefusalText(refusal) + "）";
}

}  // namespace btseeker::playback
