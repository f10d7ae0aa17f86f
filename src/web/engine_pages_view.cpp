#include "web/engine_pages_view.h"

#include "web/browser_engine_view.h"

#include <QWebEngineSettings>

#include <utility>

namespace btseeker::web {

namespace {

void refuseUnknownSchemes(QWebEnginePage &page)
{
    page.settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

}  // namespace

PageBrowserPage::PageBrowserPage(QWebEngineProfile *profile, std::function<QObject *()> newWindow,
                                 QObject *parent)
    : QWebEnginePage(profile, parent), m_newWindow(std::move(newWindow))
{
    refuseUnknownSchemes(*this);
    // The TV channels and the web player start their video by themselves.
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_windowRequests = 0;
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

QWebEnginePage *PageBrowserPage::createWindow(WebWindowType)
{
    if (++m_windowRequests >= kWindowRequestsPerLoad)
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    QObject *window = m_newWindow ? m_newWindow() : nullptr;
    return qobject_cast<QWebEnginePage *>(window);
}

bool PageBrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    return isWebScheme(url);
}

RefusingPage::RefusingPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    refuseUnknownSchemes(*this);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
}

}  // namespace btseeker::web
