#include "platform/qt/WindowManagerMove.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCursor>
#include <QGuiApplication>
#include <QPointF>
#include <QScreen>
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

// The root of the window's own X screen, where its window manager listens.
xcb_window_t RootOf(xcb_connection_t* connection, const QWindow* window) {
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId())),
        nullptr));
    return geometry != nullptr ? geometry->root : RootWindow(connection);
}

// Interned once per connection and name, the first time it is needed.
template <const char* kName>
xcb_atom_t Atom(xcb_connection_t* connection) {
    static xcb_connection_t* internedFor = nullptr;
    static xcb_atom_t atom = xcb_atom_t{XCB_ATOM_NONE};
    if (internedFor != connection) {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kName)), kName),
            nullptr));
        atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        internedFor = connection;
    }
    return atom;
}

constexpr char kMoveResize[] = "_NET_WM_MOVERESIZE";
constexpr char kSupported[] = "_NET_SUPPORTED";

// The window manager's word on moves, read at each press: a window manager started or replaced
// while the program runs counts from then on.
bool WindowManagerMoves(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t moveResize = Atom<kMoveResize>(connection);
    const xcb_atom_t supported = Atom<kSupported>(connection);
    if (moveResize == XCB_ATOM_NONE || supported == XCB_ATOM_NONE) {
        return false;
    }
    constexpr std::uint32_t kMostAtoms = 4096;
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, kMostAtoms),
        nullptr));
    if (reply == nullptr || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int{sizeof(xcb_atom_t)};
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == moveResize) {
            return true;
        }
    }
    return false;
}

// Qt hands out positions in device-independent pixels; the window manager counts the screen's
// own. A screen keeps its origin in both, and scales from there.
QPoint ScreenPixels(const QWindow* window, const QPointF& at) {
    const QScreen* screen = window->screen();
    const QPointF origin = screen != nullptr ? QPointF(screen->geometry().topLeft()) : QPointF();
    return ((at - origin) * window->devicePixelRatio() + origin).toPoint();
}

// The window manager's move request (_NET_WM_MOVERESIZE) for the window.
void SendMoveResize(xcb_connection_t* connection, xcb_window_t root, const QWindow* window,
                    QPoint at, std::uint32_t action) {
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = Atom<kMoveResize>(connection);
    message.data.data32[0] = static_cast<std::uint32_t>(at.x());
    message.data.data32[1] = static_cast<std::uint32_t>(at.y());
    message.data.data32[2] = action;
    message.data.data32[3] = 1;  // left button
    message.data.data32[4] = 1;  // a normal application asks
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

constexpr std::uint32_t kMoveResizeMove = 8;
constexpr std::uint32_t kMoveResizeCancel = 11;

}  // namespace
#endif

bool StartSystemMove(QWindow* window, [[maybe_unused]] const QPointF& pressedAt,
                     [[maybe_unused]] bool byTouch) {
    if (window == nullptr) {
        return false;
    }
#ifdef ZINTRA_X11_MOVES
    // Qt's own request names the mouse's last place that it has read, and it may have read the
    // first moves after the press by the time the press reaches the window: the window manager
    // would then count the move from there, and the window would lag the mouse by those first
    // steps for the whole move. The request names the press itself here.
    xcb_connection_t* connection = byTouch ? nullptr : X11Connection();
    if (connection != nullptr) {
        const xcb_window_t root = RootOf(connection, window);
        if (root == XCB_WINDOW_NONE || !WindowManagerMoves(connection, root)) {
            return false;
        }
        // The press grabbed the mouse for this program; the window manager takes it from here.
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        SendMoveResize(connection, root, window, ScreenPixels(window, pressedAt), kMoveResizeMove);
        return true;
    }
#endif
    return window->startSystemMove();
}

void CancelSystemMove([[maybe_unused]] QWindow* window) {
#ifdef ZINTRA_X11_MOVES
    xcb_connection_t* connection = X11Connection();
    if (window == nullptr || connection == nullptr) {
        return;
    }
    const xcb_window_t root = RootOf(connection, window);
    if (Atom<kMoveResize>(connection) == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) {
        return;
    }
    SendMoveResize(connection, root, window, ScreenPixels(window, QCursor::pos()),
                   kMoveResizeCancel);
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
