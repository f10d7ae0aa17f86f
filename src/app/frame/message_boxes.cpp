#include "app/frame/message_boxes.h"

#include <utility>

namespace {

MessageBoxes::Hook &currentHook()
{
    static MessageBoxes::Hook hook;
    return hook;
}

}  // namespace

QMessageBox::StandardButton MessageBoxes::ask(const MessageBoxRequest &request)
{
    if (currentHook())
        return currentHook()(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.owner);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool MessageBoxes::answeredByHook(const MessageBoxRequest &request)
{
    if (!currentHook())
        return false;
    currentHook()(request);
    return true;
}

void MessageBoxes::error(QWidget *owner, const QString &caption, const QString &text)
{
    ask({owner, QMessageBox::Critical, caption, text, QMessageBox::Ok});
}

void MessageBoxes::information(QWidget *owner, const QString &caption, const QString &text)
{
    ask({owner, QMessageBox::Information, caption, text, QMessageBox::Ok});
}

bool MessageBoxes::question(QWidget *owner, const QString &caption, const QString &text,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton yes)
{
    return ask({owner, QMessageBox::Question, caption, text, buttons}) == yes;
}

void MessageBoxes::setHook(Hook hook) { currentHook() = std::move(hook); }
