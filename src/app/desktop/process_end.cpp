#include "app/desktop/process_end.h"

#include "app/windowing/window_stacking.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace btseeker::app {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t selectionOwner(xcb_connection_t *connection, xcb_atom_t selection)
{
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection,
                                      xcb_get_selection_owner(connection, selection), nullptr),
        &std::free);
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// Ends the loop at the manager's answer to our window's SAVE_TARGETS request.
class SaveTargetsAnswer : public QAbstractNativeEventFilter {
public:
    SaveTargetsAnswer(xcb_window_t requestor, QEventLoop &loop)
        : m_requestor(requestor), m_loop(loop)
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto *notify = static_cast<const xcb_selection_notify_event_t *>(message);
        if (notify->requestor != m_requestor)
            return false;
        saved = notify->property != XCB_ATOM_NONE;
        answered = true;
        m_loop.quit();
        return true;
    }

    bool answered = false;
    bool saved = false;

private:
    xcb_window_t m_requestor;
    QEventLoop &m_loop;
};

}  // namespace

bool handClipboardToManager(int timeoutMs)
{
    if (!qGuiApp || !QGuiApplication::clipboard()->ownsClipboard())
        return false;
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const xcb_atom_t manager = internAtom(connection, "CLIPBOARD_MANAGER");
    const xcb_atom_t saveTargets = internAtom(connection, "SAVE_TARGETS");
    if (manager == XCB_ATOM_NONE || saveTargets == XCB_ATOM_NONE
        || selectionOwner(connection, manager) == XCB_WINDOW_NONE)
        return false;

    // A window of its own receives the answer; Qt's clipboard answers the manager's
    // requests for the data from the event loop meanwhile.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t requestor = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, requestor, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    QEventLoop loop;
    SaveTargetsAnswer answer(requestor, loop);
    QCoreApplication::instance()->installNativeEventFilter(&answer);
    xcb_convert_selection(connection, requestor, manager, saveTargets, saveTargets,
                          XCB_CURRENT_TIME);
    xcb_flush(connection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeNativeEventFilter(&answer);
    xcb_destroy_window(connection, requestor);
    xcb_flush(connection);
    if (!answer.answered)
        std::fprintf(stderr, "btseeker: the clipboard manager did not take the clipboard\n");
    return answer.saved;
}

void endProcessAtOnce(int status)
{
    handClipboardToManager();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace btseeker::app
