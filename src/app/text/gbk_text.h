#pragma once
// The application's text is GBK bytes; Qt widgets take QString. Every piece of
// scraped or downloaded text crosses here on its way to a widget.

#include "net/charset.h"

#include <QString>

#include <string>
#include <string_view>

namespace btseeker::app {

inline QString fromGbk(std::string_view gbkText)
{
    return QString::fromStdString(charset::gbkToUtf8(gbkText));
}

inline std::string toGbk(const QString &text) { return charset::utf8ToGbk(text.toStdString()); }

// Control characters (C0, DEL, C1) as spaces, except the line breaks kept: outside
// text cannot split a list row in two or reach the widget as a control. The stored
// text keeps them.
inline QString withControlsAsSpaces(QString text, bool keepLineBreaks)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        if (control && !(keepLineBreaks && u == '\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

// One line of outside text for a widget: a title, a row, a status.
inline QString displayLine(std::string_view gbkText)
{
    return withControlsAsSpaces(fromGbk(gbkText), false);
}

// CR LF line breaks as Qt's plain-text widgets expect them; other controls as spaces.
inline QString fromGbkLines(std::string_view gbkText)
{
    QString text = fromGbk(gbkText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return withControlsAsSpaces(std::move(text), true);
}

}  // namespace btseeker::app
