#include "web/browser_view.h"

#include "web/browser_engine_view.h"
#include "web/popup_interceptor_view.h"

#include <QHideEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

namespace btseeker::web {

namespace {

int g_viewsAlive = 0;  // browsers with an engine view, in this process

}  // namespace

BrowserView::BrowserView(QWidget *parent)
    : QWidget(parent), m_address(blankAddress()), m_discardTimer(new QTimer(this))
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    m_discardTimer->setSingleShot(true);
    m_discardTimer->setInterval(kDiscardDelayMs);
    connect(m_discardTimer, &QTimer::timeout, this, &BrowserView::discard);
}

// The engine view goes first, while this widget is still whole.
BrowserView::~BrowserView()
{
    if (m_engine)
        releaseEngine();
}

const QString &BrowserView::blankAddress()
{
    static const QString address = QStringLiteral("http://255.255.255.0");
    return address;
}

bool BrowserView::isBlankAddress(const QString &address)
{
    return address.contains(QLatin1String("255.255.255.0"));
}

void BrowserView::setPopupInterceptor(PopupInterceptorView *interceptor)
{
    m_interceptor = interceptor;
}

void BrowserView::navigate(const QString &address)
{
    emit navigationRequested(address);
    // A discarded page would load its old address first: a new one takes its place.
    if (m_discarded) {
        m_discarded = false;
        emit restChanged();
    }
    m_discardTimer->stop();
    if (m_engine)
        setEngineRest(PageRest::Active);
    // An address of another scheme is refused as a page would refuse it: the browser
    // stays empty.
    if (isBlankAddress(address) || !isWebScheme(QUrl(address))) {
        setAddress(isBlankAddress(address) ? address : blankAddress());
        if (m_engine)
            m_engine->clear();
        return;
    }
    setAddress(address);
    m_loading = true;
    if (!ensureEngine()) {
        // Without an engine the page "loads" as an error page would.
        QTimer::singleShot(0, this, [this] { emit loadFinished(false); });
        return;
    }
    m_engine->navigate(address);
}

void BrowserView::runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    if (m_engine)
        m_engine->runJavaScript(script, std::move(done));
}

void BrowserView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_engine)
        m_engine->widget()->setGeometry(rect());
}

int BrowserView::discardDelay() const { return m_discardTimer->interval(); }

void BrowserView::setDiscardDelay(int milliseconds) { m_discardTimer->setInterval(milliseconds); }

void BrowserView::setKeepsRunningHidden(bool on)
{
    m_keepRunning = on;
    if (on) {
        m_discardTimer->stop();
        if (m_engine)
            setEngineRest(PageRest::Active);
    } else if (!isVisible()) {
        restLater();
    }
}

bool BrowserView::frozen() const { return m_engine && m_engine->rest() == PageRest::Frozen; }

bool BrowserView::discarded() const { return m_discarded; }

void BrowserView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    wake();
}

// A window minimised or covered is the desktop's business: only a page taken out of
// view by the application rests.
void BrowserView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        restLater();
}

void BrowserView::restLater()
{
    QMetaObject::invokeMethod(this, &BrowserView::rest, Qt::QueuedConnection);
}

void BrowserView::rest()
{
    if (!m_engine || isVisible() || m_keepRunning || m_loading)
        return;
    // An empty page has nothing to stop; it only waits for its discarding.
    if (!isBlankAddress(m_address))
        setEngineRest(PageRest::Frozen);
    m_discardTimer->start();
}

void BrowserView::discard()
{
    if (!m_engine || isVisible() || m_keepRunning)
        return;
    releaseEngine();
    m_discarded = true;
    emit restChanged();
}

void BrowserView::wake()
{
    m_discardTimer->stop();
    if (m_discarded) {
        m_discarded = false;
        emit restChanged();
        if (!isBlankAddress(m_address) && ensureEngine()) {
            m_loading = true;
            m_engine->navigate(m_address);
        }
        return;
    }
    if (m_engine)
        setEngineRest(PageRest::Active);
}

void BrowserView::releaseEngine()
{
    setFocusProxy(nullptr);
    m_engine.reset();
    if (--g_viewsAlive == 0)
        releaseIdleEngineMemory();
}

void BrowserView::setEngineRest(PageRest rest)
{
    const PageRest before = m_engine->rest();
    m_engine->setRest(rest);
    if (m_engine->rest() != before)
        emit restChanged();
}

bool BrowserView::ensureEngine()
{
    if (m_engine)
        return true;
    BrowserEngine *engine = loadBrowserEngine();
    if (!engine)
        return false;
    EngineBrowserEvents events;
    events.addressChanged = [this](const QString &address) { engineAddressChanged(address); };
    events.loadFinished = [this](bool ok) {
        m_loading = false;
        emit loadFinished(ok);
        if (!isVisible())
            restLater();
    };
    events.newWindowRequested = [this]() -> QObject * {
        return m_interceptor && m_engine ? m_interceptor->interceptNewWindow(*m_engine) : nullptr;
    };
    m_engine = engine->createBrowser(this, std::move(events));
    ++g_viewsAlive;
    setFocusProxy(m_engine->widget());
    return true;
}

void BrowserView::engineAddressChanged(const QString &address)
{
    // The page that replaces a blanked one is about:blank; the address stays blank.
    if (isBlankAddress(m_address) && address == QLatin1String("about:blank"))
        return;
    setAddress(address);
}

void BrowserView::setAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    emit addressChanged(m_address);
}

}  // namespace btseeker::web
