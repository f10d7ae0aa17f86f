#pragma once
// The hidden browser that catches pop-up windows (拦截互联网浏览器母体).
//
// When a page of a page browser asks for a new window, the window opens inside a new
// hidden copy of this browser instead: a page without a view whose navigations are
// all refused, so whatever the pop-up tries to load is cancelled and nothing appears.
// The copies are released kCopyLifeMilliseconds after an interception, whatever they
// tried to load, so a page that floods window.open costs a handful of copies, never one per
// attempt: at most kMaxLiveCopies exist at once, and a request beyond them is refused. The count of intercepted windows runs until
// dropInterceptedPopups(), which the owner calls at the next page-loaded notification
// of a page browser; at kCapacity further requests are refused until then.

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace btseeker::web {

class EngineBrowser;

class PopupInterceptorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCapacity = 10000;
    static constexpr int kMaxLiveCopies = 8;
    static constexpr int kCopyLifeMilliseconds = 1000;

    explicit PopupInterceptorView(QWidget *parent = nullptr);

    // A copy for a window a page of opener asked for; nullptr when a limit is reached
    // or the copy could not be made (the window is then refused).
    QObject *interceptNewWindow(EngineBrowser &opener);
    // Starts the count anew and releases any copy still alive.
    void dropInterceptedPopups();
    // Releases the live copies now (deferred to the event loop); the interceptor does
    // this kCopyLifeMilliseconds after an interception.
    void releaseCopies();

    // Windows intercepted since the last drop.
    int interceptedCount() const { return m_intercepted; }
    // The copies still alive (released ones are gone within a turn of the event loop).
    QList<QObject *> interceptedPopups() const;

signals:
    void popupIntercepted(QObject *copy);

private:
    void forgetReleased();

    std::vector<QPointer<QObject>> m_popups;  // the live copies
    int m_intercepted = 0;
    QTimer *m_release;
};

}  // namespace btseeker::web
