#pragma once
// Every message box of the application goes through here, so that tests can
// record a box and answer it instead of showing it.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

struct MessageBoxRequest {
    QWidget *owner = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Rich text only for the application's own texts; anything from outside is plain.
    Qt::TextFormat format = Qt::PlainText;
};

class MessageBoxes {
public:
    // Returns the button the user pressed (or the hook's answer).
    using Hook = std::function<QMessageBox::StandardButton(const MessageBoxRequest &)>;

    // Shows a modal box with plain text and waits for the answer. Boxes come one after
    // the other: one asked for while another is open waits until that one is closed, and
    // one asked for while the owner's window is still coming up (not yet on screen, or
    // fading in) waits until it is there, so that it is centred on the window's place.
    static QMessageBox::StandardButton ask(const MessageBoxRequest &request);

    // Convenience forms.
    static void error(QWidget *owner, const QString &caption, const QString &text);
    static void information(QWidget *owner, const QString &caption, const QString &text);
    static bool question(QWidget *owner, const QString &caption, const QString &text,
                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton yes);

    // For boxes that do not wait: true when a hook took the request (and the caller
    // shows no box).
    static bool answeredByHook(const MessageBoxRequest &request);

    // A hook replaces the box entirely; an empty hook restores real boxes.
    static void setHook(Hook hook);
};
