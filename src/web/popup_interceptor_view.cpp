#include "web/popup_interceptor_view.h"

#include "web/browser_engine_view.h"

namespace btseeker::web {

PopupInterceptorView::PopupInterceptorView(QWidget *parent) : QWidget(parent)
{
    hide();
}

QObject *PopupInterceptorView::interceptNewWindow(EngineBrowser &opener)
{
    if (interceptedCount() >= kCapacity)
        return nullptr;
    QObject *copy = opener.createRefusingPage(this);
    if (!copy)
        return nullptr;
    copy->setObjectName(objectName());
    m_popups.emplace_back(copy);
    emit popupIntercepted(copy);
    return copy;
}

void PopupInterceptorView::dropInterceptedPopups()
{
    // The request that made a copy may still be on the stack: delete from the loop.
    std::vector<QPointer<QObject>> popups;
    popups.swap(m_popups);
    for (const QPointer<QObject> &copy : popups) {
        if (copy)
            copy->deleteLater();
    }
}

QList<QObject *> PopupInterceptorView::interceptedPopups() const
{
    QList<QObject *> live;
    for (const QPointer<QObject> &copy : m_popups) {
        if (copy)
            live << copy.data();
    }
    return live;
}

}  // namespace btseeker::web
