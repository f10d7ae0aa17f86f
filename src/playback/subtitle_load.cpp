#include "playback/subtitle_load.h"

#include "base/line_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace btseeker::playback {

namespace {

// A time "H:MM:SS,mmm", "HH:MM:SS.mmm", "MM:SS.mmm" (WebVTT) or "H:MM:SS.cc" (ASS) at
// the start of text, in milliseconds; -1 when there is none.
long long timeAt(std::string_view text)
{
    long long fields[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (count < 3) {
        long long value = 0;
        const std::size_t start = i;
        while (i < text.size() && i - start < 4 && text[i] >= '0' && text[i] <= '9')
            value = value * 10 + (text[i++] - '0');
        if (i == start)
            return -1;
        fields[count++] = value;
        if (i >= text.size() || text[i] != ':')
            break;
        ++i;
    }
    if (count < 2 || i >= text.size() || (text[i] != ',' && text[i] != '.'))
        return -1;
    const long long seconds = count == 3 ? (fields[0] * 60 + fields[1]) * 60 + fields[2]
                                         : fields[0] * 60 + fields[1];
    ++i;
    long long fraction = 0, scale = 1000;
    for (int digits = 0; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '9';
         ++digits, ++i) {
        fraction = fraction * 10 + (text[i] - '0');
        scale /= 10;
    }
    return seconds * 1000 + fraction * scale;
}

// The line's key before ':' in lower case ("dialogue", "playresy"), or "" when none.
std::string keyOf(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon > 16)
        return {};
    std::string key(base::trimmedLine(line.substr(0, colon)));
    for (char &c : key)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return key;
}

std::vector<std::string_view> fields(std::string_view text, std::size_t most)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            break;
        parts.push_back(base::trimmedLine(text.substr(0, comma)));
        text.remove_prefix(comma + 1);
    }
    parts.push_back(most == SIZE_MAX ? base::trimmedLine(text) : text);
    return parts;
}

// A number at the start of text ("12", "-3.5", "+40"), its magnitude; 0 when none.
double numberAt(std::string_view text, std::size_t *length = nullptr)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t digits = i;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.') && i < 24)
        ++i;
    if (length != nullptr)
        *length = i;
    if (i == digits)
        return 0;
    const double value = std::strtod(std::string(text.substr(0, i)).c_str(), nullptr);
    return std::isfinite(value) ? std::fabs(value) : 1e30;
}

// How one cue's text is drawn, at its largest: sizes in script pixels.
struct Look {
    double size = 0;  // the font size
    double scaleX = 100, scaleY = 100;  // per cent
    double border = 0, shadow = 0, blur = 0, edgeBlur = 0;

    void widen(const Look &other)
    {
        size = std::max(size, other.size);
        scaleX = std::max(scaleX, other.scaleX);
        scaleY = std::max(scaleY, other.scaleY);
        border = std::max(border, other.border);
        shadow = std::max(shadow, other.shadow);
        blur = std::max(blur, other.blur);
        edgeBlur = std::max(edgeBlur, other.edgeBlur);
    }
    // What the border, shadow and blur add around a glyph or drawing. The weights follow
    // what each costs the renderer beside plain text: a stroked border and a gaussian
    // blur cost more than the area they add.
    double padding() const { return 4 * border + shadow + 8 * blur + 2 * edgeBlur; }
};

// The extent of the points of a vector drawing ("m 0 0 l 100 0 100 50 ...").
struct Extent {
    double lowX = 0, highX = 0, lowY = 0, highY = 0;
    bool any = false;

    void add(std::string_view drawing, double unit)
    {
        bool isX = true;
        for (std::size_t i = 0; i < drawing.size();) {
            const char c = drawing[i];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
                std::size_t length = 0;
                double value = numberAt(drawing.substr(i), &length);
                if (c == '-')
                    value = -value;
                value /= unit;
                if (!any) {
                    lowX = highX = lowY = highY = value;
                    any = true;
                }
                if (isX) {
                    lowX = std::min(lowX, value);
                    highX = std::max(highX, value);
                } else {
                    lowY = std::min(lowY, value);
                    highY = std::max(highY, value);
                }
                isX = !isX;
                i += std::max<std::size_t>(length, 1);
            } else {
                ++i;
            }
        }
    }
    double width() const { return highX - lowX; }
    double height() const { return highY - lowY; }
};

// The script's resolution and its styles at their largest.
struct Script {
    double height = 288;  // PlayResY, or what the renderer assumes without it
    Look style;
};

class CueCost {
public:
    explicit CueCost(const Script &script) : m_look(script.style), m_script(script)
    {
        if (m_look.size <= 0)
            m_look.size = script.height / 13;
    }

    void addText(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '{') {
                const std::size_t close = text.find('}', i);
                const std::size_t end = close == std::string_view::npos ? text.size() : close;
                overrideBlock(text.substr(i + 1, end - i - 1));
                i = end + 1;
            } else if (text[i] == '<') {
                const std::size_t close = text.find('>', i);
                const std::size_t end = close == std::string_view::npos ? text.size() : close;
                markup(text.substr(i, end - i));
                m_glyphBytes += double(end - i);
                i = end + 1;
            } else {
                const std::size_t next = std::min(text.find_first_of("{<", i), text.size());
                if (m_drawingUnit > 0)
                    m_drawing.add(text.substr(i, next - i), m_drawingUnit);
                else
                    m_glyphBytes += double(next - i);
                i = next;
            }
        }
    }

    // In glyphs of a plain line; at least one for any cue.
    double total() const
    {
        const double plain = (m_script.height / 13) * (m_script.height / 13);
        const double pad = m_look.padding();
        const double glyph =
            (m_look.size * m_look.scaleX / 100 + pad) * (m_look.size * m_look.scaleY / 100 + pad);
        double area = m_glyphBytes > 0 ? m_glyphBytes * glyph : 0;
        if (m_drawing.any)
            area += (m_drawing.width() * m_look.scaleX / 100 + pad)
                    * (m_drawing.height() * m_look.scaleY / 100 + pad);
        if (m_clip.any)
            area += m_clip.width() * m_clip.height();
        return std::isfinite(area) ? std::max(1.0, area / plain) : 1e300;
    }

private:
    // "\fs80\blur3\t(\fscx300)\p1\clip(m 0 0 l 10 0 10 10)": every tag, also inside
    // animations, counts at its value.
    void overrideBlock(std::string_view block)
    {
        for (std::size_t i = block.find('\\'); i != std::string_view::npos;
             i = block.find('\\', i + 1)) {
            std::size_t end = i + 1;
            while (end < block.size() && block[end] >= 'a' && block[end] <= 'z')
                ++end;
            const std::string_view name = block.substr(i + 1, end - i - 1);
            const std::string_view rest = block.substr(end);
            const double value = numberAt(rest);
            if (name == "fs")
                m_look.size = std::max(m_look.size, value);
            else if (name == "fscx")
                m_look.scaleX = std::max(m_look.scaleX, value);
            else if (name == "fscy")
                m_look.scaleY = std::max(m_look.scaleY, value);
            else if (name == "bord" || name == "xbord" || name == "ybord")
                m_look.border = std::max(m_look.border, value);
            else if (name == "shad" || name == "xshad" || name == "yshad")
                m_look.shadow = std::max(m_look.shadow, value);
            else if (name == "blur")
                m_look.blur = std::max(m_look.blur, value);
            else if (name == "be")
                m_look.edgeBlur = std::max(m_look.edgeBlur, value);
            else if (name == "p")
                m_drawingUnit = value >= 1 ? std::ldexp(1.0, int(std::min(value, 30.0)) - 1) : 0;
            else if ((name == "clip" || name == "iclip") && rest.starts_with('('))
                clip(rest.substr(1, rest.find(')') == std::string_view::npos ? std::string_view::npos
                                                                               : rest.find(')') - 1));
        }
    }

    // A rectangle "x1,y1,x2,y2" costs nothing to draw; a vector clip is rasterised.
    void clip(std::string_view inside)
    {
        if (inside.find_first_of("mlbsnpc") != std::string_view::npos)
            m_clip.add(inside, 1);
    }

    // SRT's <font size="40">, which the engine turns into a font size.
    void markup(std::string_view tag)
    {
        const std::size_t size = tag.find("size");
        if (size == std::string_view::npos)
            return;
        const std::size_t digit = tag.find_first_of("0123456789", size);
        if (digit != std::string_view::npos)
            m_look.size = std::max(m_look.size, numberAt(tag.substr(digit)));
    }

    Look m_look;
    const Script &m_script;
    double m_glyphBytes = 0;
    double m_drawingUnit = 0;  // while drawing: the \p scale's divisor
    Extent m_drawing, m_clip;
};

struct Cue {
    long long start = -1, end = -1;
    double cost = 1;
};

// The columns of a "Format:" line, lower case.
std::vector<std::string> columnsOf(std::string_view format)
{
    std::vector<std::string> names;
    for (std::string_view field : fields(format, SIZE_MAX)) {
        std::string name(field);
        for (char &c : name)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        names.push_back(std::move(name));
    }
    return names;
}

void widenByStyle(Look &style, const std::vector<std::string> &columns, std::string_view values)
{
    const std::vector<std::string_view> parts = fields(values, SIZE_MAX);
    for (std::size_t k = 0; k < parts.size() && k < columns.size(); ++k) {
        const double value = numberAt(parts[k]);
        if (columns[k] == "fontsize")
            style.size = std::max(style.size, value);
        else if (columns[k] == "scalex")
            style.scaleX = std::max(style.scaleX, value);
        else if (columns[k] == "scaley")
            style.scaleY = std::max(style.scaleY, value);
        else if (columns[k] == "outline")
            style.border = std::max(style.border, value);
        else if (columns[k] == "shadow")
            style.shadow = std::max(style.shadow, value);
    }
}

}  // namespace

SubtitleLoad subtitleLoad(std::string_view text)
{
    // The script's header comes before its events: a first pass over the lines that are
    // not cues reads it, so that every cue is costed against the whole of it.
    Script script;
    bool resolutionGiven = false;
    double width = 0;
    std::vector<std::string> styleColumns = columnsOf(
        "Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
        "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, "
        "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding");
    std::size_t eventColumns = 10;
    bool inEvents = false;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (std::size_t lineStart = 0; lineStart < text.size();) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        lines.emplace_back(lineStart, lineEnd);
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (base::trimmedLine(line).starts_with('[')) {
            inEvents = base::trimmedLine(line).starts_with("[Events]") || base::trimmedLine(line).starts_with("[events]");
            continue;
        }
        const std::string key = keyOf(line);
        const std::string_view value = key.empty() ? std::string_view() : line.substr(line.find(':') + 1);
        if (key == "playresy") {
            script.height = numberAt(base::trimmedLine(value));
            resolutionGiven = true;
        } else if (key == "playresx") {
            width = numberAt(base::trimmedLine(value));
        } else if (key == "style") {
            widenByStyle(script.style, styleColumns, value);
        } else if (key == "format") {
            if (inEvents)
                eventColumns = std::max<std::size_t>(1, columnsOf(value).size());
            else
                styleColumns = columnsOf(value);
        }
    }
    if (!resolutionGiven && width > 0)
        script.height = width * 3 / 4;
    script.height = std::max(script.height, 1.0);

    std::vector<Cue> cues;
    std::optional<CueCost> open;  // an SRT or WebVTT cue whose text lines follow
    const auto close = [&] {
        if (open)
            cues.back().cost = open->total();
        open.reset();
    };
    for (const auto &[lineStart, lineEnd] : lines) {
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (const std::size_t arrow = line.find("-->"); arrow != std::string_view::npos) {
            close();
            cues.push_back({timeAt(base::trimmedLine(line.substr(0, arrow))),
                            timeAt(base::trimmedLine(line.substr(arrow + 3))), 1});
            open.emplace(script);
        } else if (keyOf(line) == "dialogue") {
            close();
            // "Dialogue: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text"
            const std::vector<std::string_view> parts =
                fields(line.substr(line.find(':') + 1), eventColumns);
            if (parts.size() < 3)
                continue;
            CueCost cost(script);
            cost.addText(parts.size() == eventColumns ? parts.back() : std::string_view());
            cues.push_back({timeAt(base::trimmedLine(parts[1])), timeAt(base::trimmedLine(parts[2])), cost.total()});
        } else if (open && base::trimmedLine(line).empty()) {
            close();
        } else if (open) {
            open->addText(line);
        }
    }
    close();

    // A sweep over the times: a cue counts from its start up to (not including) its end.
    std::vector<std::pair<long long, double>> starts, ends;
    for (const Cue &cue : cues) {
        if (cue.start >= 0 && cue.end > cue.start) {
            starts.emplace_back(cue.start, cue.cost);
            ends.emplace_back(cue.end, cue.cost);
        }
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    SubtitleLoad load;
    std::size_t shown = 0;
    double drawn = 0;
    for (std::size_t s = 0, e = 0; s < starts.size();) {
        if (e == ends.size() || starts[s].first < ends[e].first) {
            load.mostCues = std::max(load.mostCues, ++shown);
            drawn += starts[s++].second;
            load.mostDrawn = std::max(load.mostDrawn, drawn);
        } else {
            --shown;
            drawn -= ends[e++].second;
        }
    }
    return load;
}

}  // namespace btseeker::playback
