/*
 * Does two window-manager chores over the xcb connection Qt already holds. AskFrameExtents checks
 * that the window manager lists _NET_REQUEST_FRAME_EXTENTS in the root window's _NET_SUPPORTED,
 * sends that request to the root window, then polls the window's _NET_FRAME_EXTENTS property until
 * four values appear or the wait runs out. ClearIconicStartHint rewrites the initial_state word of
 * the window's WM_HINTS to the normal state. Every reply is owned by ReplyPtr, and both functions
 * return early when the application is not running on X11.
 */
#include "X11Window.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// How long, in milliseconds, AskFrameExtents keeps polling for the window manager's answer before
// giving up with nullopt.
constexpr int kAnswerWaitMs = 300;

// xcb allocates its replies with malloc, so the owning pointer releases them with std::free rather
// than delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    // The 0 is only_if_exists off, so the server creates the atom when it has none; a failed reply
    // yields XCB_ATOM_NONE.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<uint32_t> Cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type)
{
    // Reads from offset 0 at most 1024 32-bit units, so values beyond that are dropped.
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The value length counts bytes, so dividing by 4 gives the number of values: 16 bytes become
    // 4 cardinals.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_connection_t *Connection()
{
    // nativeInterface gives null when the platform is not X11, and callers take a null connection
    // as nothing to do.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::optional<QMargins> AskFrameExtents(const QWidget &window)
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return std::nullopt;
    // The geometry is fetched only to learn the root window, which both holds _NET_SUPPORTED and
    // receives the request.
    const xcb_window_t root = geometry->root;

    // Only a window manager that says it answers is asked: the others would never answer.
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const std::vector<uint32_t> supported = Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"),
                                                      XCB_ATOM_ATOM);
    if (request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;

    // Zero-initialised, so every data word stays 0: the request carries no arguments.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // EWMH client messages reach the window manager by going to the root window with both
    // substructure masks; propagate is 0.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // Flushed so the request leaves at once instead of waiting in xcb's buffer while the loop
    // polls.
    xcb_flush(connection);

    // The answer is the property set on the window: left, right, top, bottom.
    const QDeadlineTimer deadline(kAnswerWaitMs);
    // Reads the property at least once, then every 5 ms, blocking the calling thread for up to
    // about 300 ms.
    do {
        const std::vector<uint32_t> values = Cardinals(connection, id, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4)
            return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

void ClearIconicStartHint(const QWidget &window)
{
    xcb_connection_t *connection = Connection();
    if (!connection)
        return;
    // WM_HINTS: flags, input, initial_state, ... (ICCCM 4.1.2.4).
    constexpr uint32_t kStateHint = 1u << 1;
    // The StateHint flag is bit 1 of the flags word, and NormalState is 1.
    constexpr uint32_t kNormalState = 1;
    const auto id = xcb_window_t(window.winId());
    std::vector<uint32_t> hints = Cardinals(connection, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    // Leaves the hints alone when they are shorter than three words, when the state field is not
    // flagged as set, or when it already reads normal.
    if (hints.size() < 3 || !(hints[0] & kStateHint) || hints[2] == kNormalState)
        return;
    hints[2] = kNormalState;
    // Replaces the whole property with the same words, only initial_state changed.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        uint32_t(hints.size()), hints.data());
    xcb_flush(connection);
}
