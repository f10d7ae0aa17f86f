#pragma once
// The two kinds of QtWebEngine page the engine module makes (module side only).

#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

namespace btseeker::web {

// The page of a page browser (TV, network video, web play). Its new-window requests
// go to newWindow, which hands back an intercepting page or nullptr (window refused);
// it navigates to web addresses only, so no address is ever passed to an outside
// program; permission requests are answered with no.
//
// Every window a script asks for costs the engine a new page, refused or not, about
// half a megabyte that stays. After kWindowRequestsPerLoad requests in one load the
// page's scripts may no longer open windows by themselves (the engine then blocks
// window.open without a user's click at no cost) until the next load.
class PageBrowserPage : public QWebEnginePage {
public:
    static constexpr int kWindowRequestsPerLoad = 16;

    PageBrowserPage(QWebEngineProfile *profile, std::function<QObject *()> newWindow,
                    QObject *parent);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    std::function<QObject *()> m_newWindow;
    int m_windowRequests = 0;  // since the last load started
};

// The window of an intercepted pop-up: hidden (no view), every navigation refused,
// no further windows, no script dialogs, permission requests left unanswered.
class RefusingPage : public QWebEnginePage {
public:
    RefusingPage(QWebEngineProfile *profile, QObject *parent);

protected:
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    bool acceptNavigationRequest(const QUrl &, NavigationType, bool) override { return false; }
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }
};

}  // namespace btseeker::web
