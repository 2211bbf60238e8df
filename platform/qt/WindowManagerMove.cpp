#include "platform/qt/WindowManagerMove.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#ifdef ZINTRA_HAVE_XCB  // set where Qt itself runs on xcb
#include <xcb/xcb.h>
#define ZINTRA_X11_MOVES 1
#endif

namespace platform {

#ifdef ZINTRA_X11_MOVES
namespace {

// Null unless the program runs on X11: on Wayland, say, nothing here runs.
xcb_connection_t* X11Connection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screen.data != nullptr ? screen.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// Interned once per connection, the first time a move is taken back.
xcb_atom_t MoveResizeAtom(xcb_connection_t* connection) {
    static xcb_connection_t* internedFor = nullptr;
    static xcb_atom_t atom = xcb_atom_t{XCB_ATOM_NONE};
    if (internedFor != connection) {
        static constexpr char kName[] = "_NET_WM_MOVERESIZE";
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr));
        atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        internedFor = connection;
    }
    return atom;
}

}  // namespace
#endif

bool StartSystemMove(QWindow* window) {
    return window != nullptr && window->startSystemMove();
}

void CancelSystemMove([[maybe_unused]] QWindow* window) {
#ifdef ZINTRA_X11_MOVES
    xcb_connection_t* connection = X11Connection();
    if (window == nullptr || connection == nullptr) {
        return;
    }
    const xcb_atom_t atom = MoveResizeAtom(connection);
    const xcb_window_t root = RootWindow(connection);
    if (atom == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) {
        return;
    }
    constexpr std::uint32_t kMoveResizeCancel = 11;
    const QPoint at = QCursor::pos();
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom;
    message.data.data32[0] = static_cast<std::uint32_t>(at.x());
    message.data.data32[1] = static_cast<std::uint32_t>(at.y());
    message.data.data32[2] = kMoveResizeCancel;
    message.data.data32[3] = 1;  // left button
    message.data.data32[4] = 1;  // a normal application asks
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
#endif
}

bool LeftButtonHeld() {
#ifdef ZINTRA_X11_MOVES
    if (xcb_connection_t* connection = X11Connection()) {
        const std::unique_ptr<xcb_query_pointer_reply_t, FreeReply> pointer(xcb_query_pointer_reply(
            connection, xcb_query_pointer(connection, RootWindow(connection)), nullptr));
        if (pointer != nullptr) {
            return (pointer->mask & XCB_BUTTON_MASK_1) != 0;
        }
    }
#endif
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

}  // namespace platform
