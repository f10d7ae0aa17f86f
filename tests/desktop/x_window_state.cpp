#include "x_window_state.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace desktop_test {

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = connection();
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString atomName(xcb_atom_t value)
{
    xcb_connection_t *c = connection();
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, value), nullptr), &std::free);
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

// A property of 32-bit values (windows, atoms, cardinals).
QList<quint32> property32(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_connection_t *c = connection();
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    QList<quint32> values;
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values << data[i];
    return values;
}

}  // namespace

quint32 xid(const QWidget *window) { return quint32(window->winId()); }

QList<quint32> stackingOrder()
{
    return property32(rootWindow(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
}

bool stackedAbove(const QWidget *upper, const QWidget *lower)
{
    const QList<quint32> order = stackingOrder();
    const qsizetype up = order.indexOf(xid(upper));
    const qsizetype low = order.indexOf(xid(lower));
    return up >= 0 && low >= 0 && up > low;
}

QStringList netWmState(const QWidget *window)
{
    QStringList names;
    for (quint32 value : property32(xid(window), atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
        names << atomName(value);
    return names;
}

quint32 transientFor(const QWidget *window)
{
    return property32(xid(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).value(0);
}

quint32 activeWindow()
{
    return property32(rootWindow(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW).value(0);
}

}  // namespace desktop_test
