#pragma once
// An embedded web browser that costs nothing until it has a page to show.
//
// Until the first navigation to a real address it is an empty black area: the browser
// engine is neither loaded nor started. The address "http://255.255.255.0" stands for
// the empty browser; navigating there unloads the page without any network request.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace btseeker::web {

class EngineBrowser;
class PopupInterceptorView;

class BrowserView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserView(QWidget *parent = nullptr);
    ~BrowserView() override;

    static const QString &blankAddress();  // "http://255.255.255.0"
    // True when the address contains "255.255.255.0" (case-sensitive).
    static bool isBlankAddress(const QString &address);

    // The current address: what was last navigated to, or where the page went since.
    QString address() const { return m_address; }
    // Loads the address; one the engine may not load (see isWebScheme) blanks instead.
    void navigate(const QString &address);

    // New windows the pages ask for open inside interceptor's hidden copies; without an
    // interceptor they are refused. Never a window outside the application.
    void setPopupInterceptor(PopupInterceptorView *interceptor);

    // Whether the engine view exists (made on the first real navigation).
    bool hasEngine() const { return m_engine != nullptr; }
    // Runs script in the current page; done (optional) gets its result. Nothing
    // happens without an engine.
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done = {});

signals:
    void addressChanged(const QString &address);
    // navigate() was called, before anything is loaded or refused.
    void navigationRequested(const QString &address);
    // The page finished loading (ok false: error page), also after blanking.
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool ensureEngine();
    void engineAddressChanged(const QString &address);
    void setAddress(const QString &address);

    std::unique_ptr<EngineBrowser> m_engine;
    QString m_address;
    QPointer<PopupInterceptorView> m_interceptor;
};

}  // namespace btseeker::web
