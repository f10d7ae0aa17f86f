#pragma once
// The one writer of the open-media panel: 标签1's caption and picture, the panel's
// visibility and its translucency while buffering. The status updater, the online play
// and the engine's failure report all go through these methods.
//
// 标签1 breaks its caption into lines between phrases (after Chinese punctuation, at
// spaces), each within its width; a word too long for one line shrinks the font. The
// label's "caption" property holds the caption as written, without those line breaks.

#include <QString>

class OpenMediaWindow;

class PlayerPanel {
public:
    // Opacity level of the panel while the engine buffers.
    static constexpr int kTranslucentLevel = 120;

    explicit PlayerPanel(OpenMediaWindow &panel);

    // A status of a running step: the picture goes, the caption is the text.
    void showStatus(const QString &text);
    // The caption only; the picture stays as it is.
    void setCaption(const QString &text);
    // Nothing open and nothing asked for: no caption, and idleLogo.
    void showIdle();
    // idleLogo, unless a picture is shown already.
    void restoreIdleLogo();
    void setShown(bool shown);
    void setTranslucent(bool translucent);

    // The caption as written (标签1's text has line breaks between its phrases).
    QString caption() const;
    bool showsPicture() const { return m_picture; }
    bool translucent() const { return m_translucent; }

private:
    void setPicture(bool shown);
    void fitFont(const QString &text);

    OpenMediaWindow &m_panel;
    bool m_picture = true;  // the panel is made with idleLogo
    bool m_translucent = false;
};
