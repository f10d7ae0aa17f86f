#pragma once
// The hidden browser that catches pop-up windows (拦截互联网浏览器母体).
//
// When a page of a page browser asks for a new window, the window opens inside a new
// hidden copy of this browser instead: a page without a view whose navigations are
// all refused, so whatever the pop-up tries to load is cancelled and nothing appears.
// The copies live until dropInterceptedPopups(), which the owner calls at the next
// page-loaded notification of a page browser. At most kCapacity copies exist at once;
// further requests are refused.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace btseeker::web {

class EngineBrowser;

class PopupInterceptorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCapacity = 10000;

    explicit PopupInterceptorView(QWidget *parent = nullptr);

    // A copy for a window a page of opener asked for; nullptr when the copies are at
    // their limit or the copy could not be made (the window is then refused).
    QObject *interceptNewWindow(EngineBrowser &opener);
    // Destroys every copy (deferred to the event loop; the count drops at once).
    void dropInterceptedPopups();

    int interceptedCount() const { return static_cast<int>(m_popups.size()); }
    QList<QObject *> interceptedPopups() const;

signals:
    void popupIntercepted(QObject *copy);

private:
    std::vector<QPointer<QObject>> m_popups;
};

}  // namespace btseeker::web
