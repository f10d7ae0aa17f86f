#include "web/popup_interceptor_view.h"

#include "web/browser_engine_view.h"

namespace btseeker::web {

PopupInterceptorView::PopupInterceptorView(QWidget *parent)
    : QWidget(parent), m_release(new QTimer(this))
{
    hide();
    m_release->setSingleShot(true);
    m_release->setInterval(kCopyLifeMilliseconds);
    connect(m_release, &QTimer::timeout, this, &PopupInterceptorView::releaseCopies);
}

QObject *PopupInterceptorView::interceptNewWindow(EngineBrowser &opener)
{
    forgetReleased();
    if (m_intercepted >= kCapacity || static_cast<int>(m_popups.size()) >= kMaxLiveCopies)
        return nullptr;
    QObject *copy = opener.createRefusingPage(this);
    if (!copy)
        return nullptr;
    copy->setObjectName(objectName());
    m_popups.emplace_back(copy);
    ++m_intercepted;
    emit popupIntercepted(copy);
    // The window is refused whatever it does: its copy goes a moment later. (Deleting
    // it on the next turn of the loop stalls the engine's renderer under a flood.)
    if (!m_release->isActive())
        m_release->start();
    return copy;
}

void PopupInterceptorView::forgetReleased()
{
    std::erase_if(m_popups, [](const QPointer<QObject> &copy) { return copy.isNull(); });
}

void PopupInterceptorView::dropInterceptedPopups()
{
    m_intercepted = 0;
    releaseCopies();
}

void PopupInterceptorView::releaseCopies()
{
    m_release->stop();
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
