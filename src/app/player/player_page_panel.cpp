#include "app/player/player_page_panel.h"

#include "app/frame/companion_windows.h"
#include "app/windowing/window_fade.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int kBottomPadding = 16;
constexpr int kSidePadding = 8;
constexpr int kSmallestFontPixels = 12;

// idleLogo is the panel's idle artwork, drawn scaled over the whole label.
QString labelStyle(bool picture)
{
    return QStringLiteral("QLabel { %1color: #d0d0d0; padding: 0 %2px %3px %2px; }")
        .arg(picture ? QStringLiteral("border-image: url(:/assets/open_panel.png); ")
                     : QStringLiteral("background: transparent; "))
        .arg(kSidePadding)
        .arg(kBottomPadding);
}

// Where a reader expects a caption to break: after Chinese punctuation, and at the
// spaces between words of other scripts. QLabel's own wrap breaks between any two CJK
// characters, which splits "请检查地址或网络" as readily as it ends a phrase.
bool breaksAfter(QChar c)
{
    static const QString punctuation = QStringLiteral("，。：；！？、）");
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || punctuation.contains(c);
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The text's phrases packed into as few lines of width as they fill, one line break
// between lines. A phrase wider than a line keeps a line of its own, which the label
// then wraps.
QString phraseLines(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    QString phrase;
    const auto addPhrase = [&] {
        const QString longer = line + phrase;
        if (!line.isEmpty()
            && metrics.horizontalAdvance(withoutTrailingBlanks(longer)) > width) {
            lines << withoutTrailingBlanks(line);
            line = phrase;
        } else {
            line = longer;
        }
        if (line.endsWith(QLatin1Char('\n'))) {
            lines << withoutTrailingBlanks(line);
            line.clear();
        }
        phrase.clear();
    };
    for (const QChar c : text) {
        phrase += c;
        if (breaksAfter(c))
            addPhrase();
    }
    addPhrase();
    if (!line.isEmpty())
        lines << withoutTrailingBlanks(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

PlayerPanel::PlayerPanel(OpenMediaWindow &panel) : m_panel(panel)
{
    QLabel *label = m_panel.标签1;
    label->setWordWrap(true);
    label->setStyleSheet(labelStyle(m_picture));
    label->setProperty("picture", m_picture);
}

void PlayerPanel::showStatus(const QString &text)
{
    setPicture(false);
    setCaption(text);
}

void PlayerPanel::setCaption(const QString &text)
{
    QLabel *label = m_panel.标签1;
    if (caption() == text)
        return;
    label->setProperty("caption", text);
    fitFont(text);
    label->setText(
        phraseLines(text, QFontMetrics(label->font()), label->width() - 2 * kSidePadding));
}

void PlayerPanel::showIdle()
{
    setPicture(true);
    setCaption({});
}

void PlayerPanel::restoreIdleLogo() { setPicture(true); }

void PlayerPanel::setShown(bool shown)
{
    // isHidden, not isVisible: the owner may itself be hidden.
    if (m_panel.isHidden() == shown)
        m_panel.setVisible(shown);
}

void PlayerPanel::setTranslucent(bool translucent)
{
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    btseeker::app::setWindowOpacity(&m_panel, translucent ? 2 : 0,
                                    translucent ? kTranslucentLevel : 255);
}

QString PlayerPanel::caption() const { return m_panel.标签1->property("caption").toString(); }

void PlayerPanel::setPicture(bool shown)
{
    if (shown == m_picture)
        return;
    m_picture = shown;
    QLabel *label = m_panel.标签1;
    label->setStyleSheet(labelStyle(shown));
    label->setProperty("picture", shown);
}

// Lines break between CJK characters and at spaces; only a run without a break (an
// address, a long Latin word) can be wider than the label, and then the font shrinks.
void PlayerPanel::fitFont(const QString &text)
{
    QLabel *label = m_panel.标签1;
    QFont font = label->font();
    const int designPixels = label->property("designFontPixels").toInt();
    if (designPixels == 0)
        label->setProperty("designFontPixels", font.pixelSize());
    else
        font.setPixelSize(designPixels);
    const int width = label->width() - 2 * kSidePadding;
    static const QRegularExpression unbroken(QStringLiteral("[\\x{21}-\\x{2e7f}]+"));
    auto words = unbroken.globalMatch(text);
    int widest = 0;
    QString widestWord;
    while (words.hasNext()) {
        const QString word = words.next().captured();
        const int advance = QFontMetrics(font).horizontalAdvance(word);
        if (advance > widest) {
            widest = advance;
            widestWord = word;
        }
    }
    while (widest > width && font.pixelSize() > kSmallestFontPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        widest = QFontMetrics(font).horizontalAdvance(widestWord);
    }
    label->setFont(font);
}
