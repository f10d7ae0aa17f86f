// The engine module: QtWebEngine views behind the embedded browsers. Loaded at run
// time by loadBrowserEngine(); nothing in the application links it.

#include "web/browser_engine_view.h"
#include "web/engine_pages_view.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <malloc.h>

#include <utility>

// QtWebEngine sets up the OpenGL context it shares with Qt when its library is loaded
// before the application object exists. Loaded later, as here, that set-up has to be
// run by hand before the first view is made; this is the function the engine's own
// start-up runs.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace btseeker::web {

namespace {

class QtEngineBrowser final : public EngineBrowser {
public:
    QtEngineBrowser(QWidget *container, EngineBrowserEvents events)
        : m_view(new QWebEngineView(container))
    {
        QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();  // off the record
        m_view->setPage(new PageBrowserPage(profile, std::move(events.newWindowRequested), m_view));
        m_view->setGeometry(container->rect());
        QObject::connect(m_view, &QWebEngineView::urlChanged, m_view,
                         [changed = std::move(events.addressChanged)](const QUrl &url) {
                             if (changed)
                                 changed(url.toString());
                         });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view,
                         [finished = std::move(events.loadFinished)](bool ok) {
                             if (finished)
                                 finished(ok);
                         });
        m_view->show();
    }

    ~QtEngineBrowser() override
    {
        if (!m_view)
            return;
        // No notification may reach the owner while it is being destroyed.
        m_view->disconnect();
        m_view->page()->disconnect();
        delete m_view;
    }

    QWidget *widget() override { return m_view; }

    void navigate(const QString &address) override { m_view->setUrl(QUrl(address)); }

    void clear() override { m_view->setUrl(QUrl(QStringLiteral("about:blank"))); }

    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        if (done)
            m_view->page()->runJavaScript(script, std::move(done));
        else
            m_view->page()->runJavaScript(script);
    }

    QObject *createRefusingPage(QObject *parent) override
    {
        return new RefusingPage(m_view->page()->profile(), parent);
    }

    void setRest(PageRest rest) override
    {
        m_wanted = rest;
        QWebEnginePage *page = m_view->page();
        switch (rest) {
        case PageRest::Active:
            if (page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
                page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
            resumeMedia(*page);
            break;
        case PageRest::Frozen:
            freeze(*page);
            break;
        }
    }

    PageRest rest() const override
    {
        return m_view->page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen
                   ? PageRest::Frozen
                   : PageRest::Active;
    }

private:
    // A frozen page's media stay paused when it is woken: the ones playing are paused
    // and marked first, so that exactly those play again. The freeze follows once the
    // page has run that, unless it was woken meanwhile; where the engine refuses to
    // freeze the page it stays paused, and silent.
    //
    // The script answers true. A page destroyed before it ran calls back with an empty
    // answer from inside its own destructor, while the view around it is half torn
    // down: that answer must not touch the view at all.
    void freeze(QWebEnginePage &page)
    {
        if (page.lifecycleState() != QWebEnginePage::LifecycleState::Active)
            return;
        m_mediaPaused = true;
        page.runJavaScript(
            QStringLiteral("document.querySelectorAll('video, audio').forEach(function (m) {"
                           " if (!m.paused) { m.pause(); m.dataset.btseekerRest = '1'; } });"
                           " true;"),
            [this, view = m_view](const QVariant &ran) {
                if (!ran.toBool() || m_wanted != PageRest::Frozen || !view)
                    return;
                QWebEnginePage *paused = view->page();
                paused->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
                if (paused->lifecycleState() != QWebEnginePage::LifecycleState::Frozen)
                    paused->setAudioMuted(true);
            });
    }

    void resumeMedia(QWebEnginePage &page)
    {
        if (!m_mediaPaused)
            return;
        m_mediaPaused = false;
        page.setAudioMuted(false);
        page.runJavaScript(QStringLiteral(
            "document.querySelectorAll('[data-btseeker-rest]').forEach(function (m) {"
            " delete m.dataset.btseekerRest; m.play(); });"));
    }

    PageRest m_wanted = PageRest::Active;
    QPointer<QWebEngineView> m_view;
    bool m_mediaPaused = false;
};

class QtBrowserEngine final : public BrowserEngine {
public:
    std::unique_ptr<EngineBrowser> createBrowser(QWidget *container,
                                                 EngineBrowserEvents events) override
    {
        if (m_release)
            m_release->stop();
        return std::make_unique<QtEngineBrowser>(container, std::move(events));
    }

    // The pages' renderer-side teardown runs as the engine's own tasks after their
    // browsers are gone, so the release waits a few seconds; a browser made meanwhile
    // calls it off, so that the cache is never cleared under a new page's first load.
    void releaseIdleMemory() override
    {
        if (!m_release) {
            m_release = new QTimer;
            m_release->setSingleShot(true);
            m_release->setInterval(kReleaseDelayMs);
            QObject::connect(m_release, &QTimer::timeout, [] {
                QWebEngineProfile::defaultProfile()->clearHttpCache();
                ::malloc_trim(0);
            });
        }
        m_release->start();
    }

private:
    static constexpr int kReleaseDelayMs = 5000;
    QTimer *m_release = nullptr;
};

}  // namespace

}  // namespace btseeker::web

extern "C" Q_DECL_EXPORT btseeker::web::BrowserEngine *btseekerBrowserEngine()
{
    static btseeker::web::QtBrowserEngine *engine = [] {
        QtWebEngineCore::initialize();
        return new btseeker::web::QtBrowserEngine;
    }();
    return engine;
}
