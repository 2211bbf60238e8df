/*
 * Hands a window move to the window system and calls it off again. Starting goes through Qt;
 * cancelling builds an X11 client message by hand and sends it to the root window, where window
 * managers listen.
 */
#include "platform/WindowManagerMove.h"

#include <xcb/xcb.h>

#include <cstring>

#include <QCursor>
#include <QGuiApplication>

namespace platform {

bool StartSystemMove(QWindow* window) {
    return window != nullptr && window->startSystemMove();
}

void CancelSystemMove(QWindow* window) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (window == nullptr || x11 == nullptr || x11->connection() == nullptr) {
        return;  // only X11 window managers need telling
    }
    xcb_connection_t* connection = x11->connection();
    static constexpr char kAtom[] = "_NET_WM_MOVERESIZE";
    // The reply is allocated by xcb and owned here, so both ways out below free it; the length
    // leaves out the closing zero.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kAtom - 1, kAtom), nullptr);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (atom == nullptr || screen.data == nullptr) {
        std::free(atom);
        return;
    }
    constexpr std::uint32_t kMoveResizeCancel = 11;
    const QPoint at = QCursor::pos();
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom->atom;
    message.data.data32[0] = static_cast<std::uint32_t>(at.x());
    message.data.data32[1] = static_cast<std::uint32_t>(at.y());
    message.data.data32[2] = kMoveResizeCancel;
    message.data.data32[3] = 1;  // left button
    message.data.data32[4] = 1;  // a normal application asks
    // The two substructure masks direct the event to the client that manages the root's children,
    // the window manager.
    xcb_send_event(connection, 0, screen.data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Sending only queues the request; without the flush it could sit in the buffer.
    xcb_flush(connection);
    std::free(atom);
}

}  // namespace platform
