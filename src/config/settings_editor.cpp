#include "config/settings_editor.h"

#include "base/atomic_file.h"
#include "config/ini_text.h"
#include "config/settings.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace btseeker::config {

namespace {

struct Line {
    std::size_t begin = 0;  // offsets into the text; end is before the line's "\n"
    std::size_t end = 0;
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        lines.push_back({begin, end});
        begin = end + 1;
    }
    return lines;
}

// The key a "name = value" line sets, with the loader's trimming; nullopt for
// other lines.
std::optional<std::string_view> keyOf(std::string_view line)
{
    line = trimmedIniText(line);
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == '[' || equals == std::string_view::npos)
        return std::nullopt;
    return trimmedIniText(line.substr(0, equals));
}

std::optional<std::string_view> sectionOf(std::string_view line)
{
    line = trimmedIniText(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return trimmedIniText(line.substr(1, line.size() - 2));
}

bool isComment(std::string_view line)
{
    line = trimmedIniText(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

}  // namespace

SettingsEditor::SettingsEditor(std::string iniText) : m_text(std::move(iniText)) {}

std::string SettingsEditor::set(std::string_view section, std::string_view name,
                                std::string_view value)
{
    value = trimmedIniText(value);  // as the loader will read it
    if (std::string problem = settingProblem(section, name, value); !problem.empty())
        return problem;
    if (value.find_first_of("\r\n") != std::string_view::npos)
        return "\"" + std::string(name) + "\" must be on one line";

    const std::string_view text = m_text;
    const std::vector<Line> lines = splitLines(text);
    const std::string newline = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const auto lineText = [&](const Line &line) {
        return text.substr(line.begin, line.end - line.begin);
    };

    std::optional<std::size_t> keyLine;       // the last "name =" line of the section
    std::optional<std::size_t> lastKeyLine;   // the section's last key line, or its header
    std::optional<std::size_t> commentedLine; // ";name = ..." in the section
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lineText(lines[i]);
        if (const auto header = sectionOf(line)) {
            inSection = *header == section;
            if (inSection)
                lastKeyLine = i;
            continue;
        }
        if (!inSection)
            continue;
        if (isComment(line)) {
            const auto commented = keyOf(trimmedIniText(line).substr(1));
            if (commented && *commented == name)
                commentedLine = i;
        } else if (const auto key = keyOf(line)) {
            lastKeyLine = i;
            if (*key == name)
                keyLine = i;
        }
    }

    if (keyLine) {
        // Keep the line up to the blanks after "=" and what ends it ("\r").
        const Line &line = lines[*keyLine];
        std::size_t valueBegin = text.find('=', line.begin) + 1;
        while (valueBegin < line.end && (text[valueBegin] == ' ' || text[valueBegin] == '\t'))
            ++valueBegin;
        std::size_t valueEnd = line.end;
        while (valueEnd > valueBegin && std::string_view(" \t\r").find(text[valueEnd - 1])
                                            != std::string_view::npos)
            --valueEnd;
        m_text.replace(valueBegin, valueEnd - valueBegin, value);
        return {};
    }

    const std::string entry = std::string(name) + " = " + std::string(value);
    std::optional<std::size_t> after = lastKeyLine;
    if (commentedLine && (!after || *commentedLine > *after || sectionOf(lineText(lines[*after]))))
        after = commentedLine;
    if (after) {
        const std::size_t end = lines[*after].end;
        if (end == m_text.size())  // the last line, without a newline
            m_text.insert(end, newline + entry);
        else
            m_text.insert(end + 1, entry + newline);
        return {};
    }
    if (!m_text.empty() && m_text.back() != '\n')
        m_text += newline;
    if (!m_text.empty())
        m_text += newline;
    m_text += "[" + std::string(section) + "]" + newline + entry + newline;
    return {};
}

std::string saveSettingsFile(const std::string &path, const std::string &text)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (error)
        return "cannot make the folder " + folder.string() + ": " + error.message();
    return base::replaceFileAtomically(path, text);
}

}  // namespace btseeker::config
