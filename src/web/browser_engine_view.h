#pragma once
// The browser engine behind the embedded browsers, seen from the application.
//
// QtWebEngine (Chromium) costs tens of megabytes of resident memory as soon as its
// libraries are loaded, and a second process once a page is shown. The application
// therefore does not link it: the engine lives in a module of its own
// (libbtseeker_web_engine.so) that loadBrowserEngine() loads the first time a
// browser has a real page to show. This header is all the two sides share; it uses
// Qt Widgets types only.

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace btseeker::web {

// The schemes a browser may load, whether the application hands it the address or a
// page navigates: web content only. Addresses of other schemes (magnet:, mailto:,
// custom protocols) would be handed to the desktop's program for them, and a
// javascript: address would run as the page.
inline bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || scheme == QLatin1String("about") || scheme == QLatin1String("data")
           || scheme == QLatin1String("blob");
}

// What an engine browser reports to its owner, always on the UI thread.
struct EngineBrowserEvents {
    // The main frame's address changed (navigation, redirect, link followed).
    std::function<void(const QString &address)> addressChanged;
    // The main frame finished loading; ok is false for an error page.
    std::function<void(bool ok)> loadFinished;
    // A page asks for a new window (window.open, target=_blank). The answer is a page
    // made by EngineBrowser::createRefusingPage, or nullptr to refuse the window.
    std::function<QObject *()> newWindowRequested;
};

// How much a page costs while nobody sees it: Active runs it; Frozen stops its scripts,
// timers and media (the renderer process stays). A page that rests longer is destroyed
// with its browser, which ends its renderer process.
enum class PageRest { Active, Frozen };

// One browser: a QWebEngineView inside the container it was made for.
class EngineBrowser {
public:
    virtual ~EngineBrowser() = default;
    // The view; a child of the container, filling it.
    virtual QWidget *widget() = 0;
    virtual void navigate(const QString &address) = 0;
    // Unloads the page (about:blank, no network request).
    virtual void clear() = 0;
    virtual void runJavaScript(const QString &script,
                               std::function<void(const QVariant &)> done) = 0;
    // A hidden page without a view whose navigations are all refused, in this browser's
    // profile, owned by parent. Used as the window of an intercepted pop-up.
    virtual QObject *createRefusingPage(QObject *parent) = 0;
    // Frozen only for a hidden view. Freezing pauses the page's playing
    // media first (they play again when it is Active again) and takes effect once the
    // page has done that; where the engine refuses to freeze, the page stays paused and
    // muted, and rest() stays Active.
    virtual void setRest(PageRest rest) = 0;
    virtual PageRest rest() const = 0;
};

class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    virtual std::unique_ptr<EngineBrowser> createBrowser(QWidget *container,
                                                         EngineBrowserEvents events) = 0;
    // Called when no browser is left: gives back the memory cache of the pages and, once
    // their teardown is over, the heap they freed.
    virtual void releaseIdleMemory() = 0;
};

// The engine, loading its module on the first call. nullptr when the module cannot be
// loaded (the reason goes to the log once).
BrowserEngine *loadBrowserEngine();

// True once loadBrowserEngine() has loaded the module in this process.
bool browserEngineLoaded();

// The loaded engine's releaseIdleMemory(); nothing when the module was never loaded.
void releaseIdleEngineMemory();

}  // namespace btseeker::web

// The module's one exported entry point (C linkage, looked up by name).
extern "C" btseeker::web::BrowserEngine *btseekerBrowserEngine();
