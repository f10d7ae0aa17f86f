// The engine module: QtWebEngine views behind the embedded browsers. Loaded at run
// time by loadBrowserEngine(); nothing in the application links it.

#include "web/browser_engine_view.h"
#include "web/engine_pages_view.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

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

private:
    QPointer<QWebEngineView> m_view;
};

class QtBrowserEngine final : public BrowserEngine {
public:
    std::unique_ptr<EngineBrowser> createBrowser(QWidget *container,
                                                 EngineBrowserEvents events) override
    {
        return std::make_unique<QtEngineBrowser>(container, std::move(events));
    }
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
