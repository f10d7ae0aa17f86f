#include "playback/subtitle_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/capped_file.h"
#include "base/checked_open.h"
#include "net/charset.h"
#include "playback/subtitle_load.h"

namespace btseeker::playback {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), text.begin(),
                         [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size()
           && startsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

unsigned char byteAt(std::string_view bytes, size_t i)
{
    return static_cast<unsigned char>(bytes[i]);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = byteAt(bytes, i);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = byteAt(bytes, i + k);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

bool isValidGb18030(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = byteAt(bytes, i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF || i + 1 >= bytes.size())
            return false;
        const unsigned char second = byteAt(bytes, i + 1);
        if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) {
            i += 2;
        } else if (second >= 0x30 && second <= 0x39 && i + 3 < bytes.size()
                   && byteAt(bytes, i + 2) >= 0x81 && byteAt(bytes, i + 2) <= 0xFE
                   && byteAt(bytes, i + 3) >= 0x30 && byteAt(bytes, i + 3) <= 0x39) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

SubtitleSource readSubtitleFile(const std::string &pathUtf8)
{
    const std::string name = std::filesystem::path(pathUtf8).filename().string();
    const auto pictureByPath = [&]() -> SubtitleSource {
        // The engine opens it itself (and the .sub beside an .idx): a regular file only.
        const base::CheckedFile checked = base::openChecked(pathUtf8, SIZE_MAX, false);
        if (!checked.failure.empty())
            return {{}, checked.failure};
        return {pathUtf8, {}};
    };
    if (endsWithIgnoringCase(name, ".idx"))
        return pictureByPath();
    const base::FileBytes file = base::readCappedFile(pathUtf8, kMostSubtitleBytes);
    if (!file.ok()) {
        // A VobSub .sub holds pictures and is often larger than any text.
        if (file.failure == base::tooLarge(kMostSubtitleBytes) && endsWithIgnoringCase(name, ".sub"))
            return pictureByPath();
        return {{}, file.failure};
    }
    if (detectSubtitleCharset(file.bytes) == SubtitleCharset::Binary)
        return {pathUtf8, {}};
    std::string text = convertedSubtitleText(file.bytes).value_or(file.bytes);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    const SubtitleLoad load = subtitleLoad(text);
    if (load.mostCues > kMostOverlappingCues)
        return {{}, "more than " + std::to_string(kMostOverlappingCues) + " cues at once"};
    if (load.mostDrawn > kMostDrawnAtOnce)
        return {{}, "too much to draw at one instant"};
    return {"memory://" + text, {}};
}

bool isSubtitleName(std::string_view name)
{
    for (const char *ending : {".srt", ".ass", ".ssa", ".vtt", ".sub", ".idx"}) {
        if (endsWithIgnoringCase(name, ending))
            return true;
    }
    return false;
}

SubtitleCharset detectSubtitleCharset(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return SubtitleCharset::Utf8Bom;
    if (bytes.starts_with("\xFF\xFE"))
        return SubtitleCharset::Utf16LE;
    if (bytes.starts_with("\xFE\xFF"))
        return SubtitleCharset::Utf16BE;
    // A NUL never occurs in the text formats; VobSub data starts with an MPEG pack header.
    if (bytes.find('\0') != std::string_view::npos)
        return SubtitleCharset::Binary;
    if (isValidUtf8(bytes))
        return SubtitleCharset::Utf8;
    return isValidGb18030(bytes) ? SubtitleCharset::Gb18030 : SubtitleCharset::Binary;
}

std::optional<std::string> convertedSubtitleText(std::string_view bytes)
{
    switch (detectSubtitleCharset(bytes)) {
    case SubtitleCharset::Utf8Bom:
        return std::string(bytes.substr(3));
    case SubtitleCharset::Utf16LE:
        return charset::convertCharset(bytes.substr(2), "UTF-16LE", "UTF-8");
    case SubtitleCharset::Utf16BE:
        return charset::convertCharset(bytes.substr(2), "UTF-16BE", "UTF-8");
    case SubtitleCharset::Gb18030:
        return charset::convertCharset(bytes, "GB18030", "UTF-8");
    case SubtitleCharset::Utf8:
    case SubtitleCharset::Binary:
        break;
    }
    return std::nullopt;
}

std::vector<std::string> subtitlesBeside(const std::string &videoPath, size_t limit)
{
    namespace fs = std::filesystem;
    const fs::path video(videoPath);
    const std::string prefix = video.stem().string() + ".";
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(
        video.parent_path().empty() ? fs::path(".") : video.parent_path(), error);
    // A folder of many thousand files is not read to its end for this.
    for (int seen = 0; !error && entries != fs::directory_iterator() && seen < 20000;
         entries.increment(error), ++seen) {
        const std::string name = entries->path().filename().string();
        if (name.size() > prefix.size() && startsWithIgnoringCase(name, prefix)
            && isSubtitleName(name) && entries->is_regular_file(error)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string &name : names) {
        if (endsWithIgnoringCase(name, ".sub")) {
            const std::string index = name.substr(0, name.size() - 4) + ".idx";
            if (std::binary_search(names.begin(), names.end(), index))
                continue;
        }
        if (paths.size() == limit)
            break;
        paths.push_back((video.parent_path() / name).string());
    }
    return paths;
}

std::optional<std::string> localMediaPath(std::string_view media)
{
    if (media.empty() || media.find("://") != std::string_view::npos)
        return std::nullopt;
    return std::string(media);
}

}  // namespace btseeker::playback
