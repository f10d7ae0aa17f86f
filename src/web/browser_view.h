#pragma once
// An embedded web browser that costs nothing until it has a page to show.
//
// Until the first navigation to a real address it is an empty black area: the browser
// engine is neither loaded nor started. The address "http://255.255.255.0" stands for
// the empty browser; navigating there unloads the page without any network request.
//
// A browser that is hidden rests: its page is frozen at once (scripts, timers, media
// stopped), and after discardDelay() still hidden it is discarded: its renderer process
// ends and its view is released, keeping only the address. Shown again, a frozen page
// goes on where it was; a discarded one loads its address anew. Once no browser has a
// view left, the engine gives back what it can (its memory cache, freed heap). A
// browser hidden while it loads rests once the load ends.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QTimer;

#include <functional>
#include <memory>

namespace btseeker::web {

class EngineBrowser;
class PopupInterceptorView;
enum class PageRest;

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
    // happens without an engine; a frozen page runs it once it is shown.
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done = {});

    // How long a hidden page stays frozen before it is discarded (a minute).
    static constexpr int kDiscardDelayMs = 60000;
    int discardDelay() const;
    void setDiscardDelay(int milliseconds);
    // While set, a hidden page goes on playing instead of resting.
    void setKeepsRunningHidden(bool on);
    bool keepsRunningHidden() const { return m_keepRunning; }
    // The page's rest; Active without an engine.
    bool frozen() const;
    bool discarded() const;

signals:
    void addressChanged(const QString &address);
    // The page went to rest (frozen or discarded) or came back from it.
    void restChanged();
    // navigate() was called, before anything is loaded or refused.
    void navigationRequested(const QString &address);
    // The page finished loading (ok false: error page), also after blanking.
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool ensureEngine();
    // Queued: the engine's view hears of a hide after this widget, and a visible page
    // cannot be frozen.
    void restLater();
    void rest();
    void discard();
    void wake();
    void setEngineRest(PageRest rest);
    // The view goes; when it was the last one, the engine's idle memory follows.
    void releaseEngine();
    void engineAddressChanged(const QString &address);
    void setAddress(const QString &address);

    std::unique_ptr<EngineBrowser> m_engine;
    QString m_address;
    QPointer<PopupInterceptorView> m_interceptor;
    QTimer *m_discardTimer;
    bool m_keepRunning = false;
    bool m_loading = false;  // a navigation asked for has not finished loading
    bool m_discarded = false;  // the view was released at rest; m_address is kept
};

}  // namespace btseeker::web
