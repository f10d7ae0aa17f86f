#include "web/browser_view.h"

#include "web/browser_engine_view.h"
#include "web/popup_interceptor_view.h"

#include <QPalette>
#include <QResizeEvent>
#include <QTimer>

namespace btseeker::web {

BrowserView::BrowserView(QWidget *parent) : QWidget(parent), m_address(blankAddress())
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
}

// The engine view goes first, while this widget is still whole.
BrowserView::~BrowserView() { m_engine.reset(); }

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
    // An address of another scheme is refused as a page would refuse it: the browser
    // stays empty.
    if (isBlankAddress(address) || !isWebScheme(QUrl(address))) {
        setAddress(isBlankAddress(address) ? address : blankAddress());
        if (m_engine)
            m_engine->clear();
        return;
    }
    setAddress(address);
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

bool BrowserView::ensureEngine()
{
    if (m_engine)
        return true;
    BrowserEngine *engine = loadBrowserEngine();
    if (!engine)
        return false;
    EngineBrowserEvents events;
    events.addressChanged = [this](const QString &address) { engineAddressChanged(address); };
    events.loadFinished = [this](bool ok) { emit loadFinished(ok); };
    events.newWindowRequested = [this]() -> QObject * {
        return m_interceptor && m_engine ? m_interceptor->interceptNewWindow(*m_engine) : nullptr;
    };
    m_engine = engine->createBrowser(this, std::move(events));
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
