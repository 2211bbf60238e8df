// Binding a wrapper to a real window: the window's procedure is hooked (SetWindowSubclass), so
// that its input reaches PreTranslateMessage and the named handlers first, its paint and erase
// the wrapper's, and the system's pointer tracking (TrackMouseEvent) the hover and leave handlers.
#include "platform/Wnd.h"

#include <unordered_map>

#include "platform/win32/WndImpl.h"

#include <commctrl.h>

namespace platform {

using win32::FromWin;
using win32::ToWin;

namespace {

constexpr UINT_PTR kSubclassId = 0x7A1E;

// Which wrapper each bound window has; the user-interface thread alone reads and writes it.
std::unordered_map<::HWND, CWnd*>& Bound() {
    static auto* bound = new std::unordered_map<::HWND, CWnd*>;
    return *bound;
}

// A press or release of an owner-drawn button is drawn before the next message, as Windows
// draws it (ODA_SELECT): the owner then sees the pressed state even when the release is already
// queued behind the press. Some systems' buttons (Wine's) only invalidate, and their paint comes
// after the release.
LRESULT PushOwnerDrawn(::HWND hwnd, CWnd* wnd, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = ::DefSubclassProc(hwnd, BM_SETSTATE, wParam, lParam);
    const bool ownerDrawn = (::GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
    if (ownerDrawn && dynamic_cast<CButton*>(wnd) != nullptr) {
        ::UpdateWindow(hwnd);
    }
    return result;
}

}  // namespace

bool ToPlatformInput(::HWND window, UINT message, WPARAM wParam, LPARAM lParam, MSG* msg) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEHOVER:
        case WM_MOUSELEAVE: {
            ::POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (message == WM_MOUSELEAVE) {
                ::GetCursorPos(&at);
                ::ScreenToClient(window, &at);
            }
            msg->lParam = MAKELPARAM(at.x, at.y);
            ::ClientToScreen(window, &at);
            msg->pt = FromWin(at);
            break;
        }
        case WM_MOUSEWHEEL:
            msg->lParam = lParam;  // already on the screen
            msg->pt = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            msg->lParam = lParam;
            break;
        default:
            return false;
    }
    msg->hwnd = FromWin(window);
    msg->message = message;
    msg->wParam = wParam;
    return true;
}

void ScreenToClient(HWND window, CRect* rect) {
    ::POINT origin{0, 0};
    if (window == nullptr || !::ClientToScreen(ToWin(window), &origin)) {
        return;
    }
    *rect = CRect(rect->left - origin.x, rect->top - origin.y, rect->right - origin.x,
                  rect->bottom - origin.y);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT) ||
        CWnd::FromHandlePermanent(track->hwndTrack) == nullptr) {
        return FALSE;
    }
    ::TRACKMOUSEEVENT request{};
    request.cbSize = sizeof(request);
    request.dwFlags = track->dwFlags;
    request.hwndTrack = ToWin(track->hwndTrack);
    request.dwHoverTime = track->dwHoverTime;
    return ::TrackMouseEvent(&request) ? 1 : 0;
}

void CWnd::Impl::Attach(CWnd& wnd, ::HWND window) {
    wnd.impl_->hwnd = window;
    if (window != nullptr) {
        Bound()[window] = &wnd;
    }
}

CWnd::CWnd() : impl_(std::make_unique<Impl>(this)) {}

CWnd::~CWnd() {
    UnsubclassWindow();
}

HWND CWnd::GetSafeHwnd() const {
    if (impl_->hwnd == nullptr && impl_->create) {
        // Made once, at the first need; a failure leaves the wrapper without a window.
        const auto create = std::move(impl_->create);
        impl_->create = nullptr;
        create();
    }
    return FromWin(impl_->hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    const auto found = Bound().find(ToWin(window));
    return found != Bound().end() ? found->second : nullptr;
}

BOOL CWnd::SubclassWindow(HWND window) {
    ::HWND hwnd = ToWin(window);
    if (impl_->hwnd != nullptr || hwnd == nullptr || !::IsWindow(hwnd) ||
        Bound().count(hwnd) != 0) {
        return FALSE;
    }
    impl_->hwnd = hwnd;
    Bound()[hwnd] = this;
    PreSubclassWindow();
    impl_->subclassed = ::SetWindowSubclass(hwnd, CWnd::Impl::WindowProc, kSubclassId,
                                            reinterpret_cast<DWORD_PTR>(impl_.get())) != FALSE;
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    ::HWND hwnd = impl_->hwnd;
    if (hwnd == nullptr) {
        return nullptr;
    }
    if (impl_->subclassed) {
        ::RemoveWindowSubclass(hwnd, CWnd::Impl::WindowProc, kSubclassId);
        impl_->subclassed = false;
    }
    if (const auto found = Bound().find(hwnd); found != Bound().end() && found->second == this) {
        Bound().erase(found);
    }
    impl_->hwnd = nullptr;
    return FromWin(hwnd);
}

DWORD CWnd::GetStyle() const {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr ? static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE)) : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return FALSE;
    }
    const DWORD old = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE));
    const DWORD style = (old & ~remove) | add;
    if (style == old) {
        return FALSE;
    }
    ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
    if (flags & SWP_FRAMECHANGED) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        ::InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

CRect CWnd::GetClientRect() const {
    ::RECT r{};
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr && ::GetClientRect(hwnd, &r) ? FromWin(r) : CRect();
}

CRect CWnd::GetWindowRect() const {
    ::RECT r{};
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr && ::GetWindowRect(hwnd, &r) ? FromWin(r) : CRect();
}

HWND CWnd::GetParent() const {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr ? FromWin(::GetParent(hwnd)) : nullptr;
}

void CWnd::Invalidate(BOOL erase) {
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::InvalidateRect(hwnd, nullptr, erase);
    }
}

void CWnd::Default() {
    impl_->passOn = true;
}

LRESULT CALLBACK CWnd::Impl::WindowProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data) {
    auto* impl = reinterpret_cast<CWnd::Impl*>(data);
    CWnd* wnd = impl->owner;
    switch (message) {
        case WM_NCDESTROY:
            wnd->UnsubclassWindow();
            return ::DefSubclassProc(hwnd, message, wParam, lParam);
        case WM_PAINT:
            if (wnd->PaintWindow()) {
                return 0;
            }
            break;
        case WM_ERASEBKGND: {
            CDC dc(FromWin(reinterpret_cast<::HDC>(wParam)));
            if (wnd->OnEraseBkgnd(&dc)) {
                return 1;
            }
            break;
        }
        case BM_SETSTATE:
            return PushOwnerDrawn(hwnd, wnd, wParam, lParam);
        default: {
            MSG msg;
            if (!ToPlatformInput(hwnd, message, wParam, lParam, &msg)) {
                break;
            }
            if (wnd->PreTranslateMessage(&msg)) {
                return 0;
            }
            switch (msg.message) {
                case WM_MOUSEMOVE: {
                    impl->passOn = false;
                    wnd->OnMouseMove(static_cast<UINT>(msg.wParam),
                                     CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
                    if (!impl->passOn) {
                        return 0;
                    }
                    break;
                }
                case WM_MOUSEHOVER:
                    return wnd->OnMouseHover(msg.wParam, msg.lParam);
                case WM_MOUSELEAVE:
                    return wnd->OnMouseLeave(msg.wParam, msg.lParam);
                default:
                    break;
            }
            // A message the hook changed (the second click of a double click made a press) is
            // handled as changed.
            return ::DefSubclassProc(
                hwnd, msg.message, msg.wParam,
                message == WM_MOUSEWHEEL || message == WM_KEYDOWN || message == WM_KEYUP
                    ? msg.lParam
                    : lParam);
        }
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace platform
