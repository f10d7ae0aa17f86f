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

// CR LF line breaks as Qt's plain-text widgets expect them.
inline QString fromGbkLines(std::string_view gbkText)
{
    QString text = fromGbk(gbkText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace btseeker::app
