#include "web/engine_pages_view.h"

#include <QWebEngineSettings>

#include <utility>

namespace btseeker::web {

namespace {

// Addresses of other schemes (magnet:, mailto:, custom protocols) would otherwise be
// handed to the desktop's program for them.
bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob");
}

void refuseUnknownSchemes(QWebEnginePage &page)
{
    page.settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

}  // namespace

PageBrowserPage::PageBrowserPage(QWebEngineProfile *profile,
                                 std::function<QObject *()> newWindow, QObject *parent)
    : QWebEnginePage(profile, parent), m_newWindow(std::move(newWindow))
{
    refuseUnknownSchemes(*this);
    // The TV channels and the web player start their video by themselves.
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

QWebEnginePage *PageBrowserPage::createWindow(WebWindowType)
{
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
