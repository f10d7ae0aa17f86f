#include "app/web/handoff_browser.h"

#include "app/text/gbk_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace btseeker::app {

bool openWebPage(const std::string &address)
{
    const QUrl url(fromGbk(address).trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace btseeker::app
