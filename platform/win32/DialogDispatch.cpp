// The dialog procedure: each message the handlers know goes to its handler, and back to the
// dialog manager when the handler asks for the framework's own handling (Default) or has none.
// Also the few messages the handlers send or post to their own window.
#include <string>

#include "platform/Dialog.h"

#include "platform/win32/DialogWindow.h"
#include "platform/win32/WndImpl.h"

#include <shellapi.h>

namespace platform {

using win32::FromWin;
using win32::ToWin;

namespace {

// The drawing state a colour handler left in the platform's context, onto the real one.
void ApplyColours(::HDC hdc, const CDC& dc) {
    ::SetTextColor(hdc, dc.GetTextColor());
    ::SetBkColor(hdc, dc.GetBkColor());
    ::SetBkMode(hdc, dc.GetBkMode());
}

}  // namespace

INT_PTR CALLBACK CDialogEx::Window::Procedure(::HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* window = reinterpret_cast<Window*>(lParam);
        window->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        // Initialised when the dialog runs (Create), not while its object is still being built.
        return FALSE;
    }
    auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (window == nullptr || window->owner_ == nullptr || !window->initialised_) {
        return FALSE;
    }
    const UINT outer = window->message_;
    const bool outerPassOn = window->passOn_;
    window->message_ = message;
    window->passOn_ = false;
    const INT_PTR handled = window->Handle(message, wParam, lParam);
    window->message_ = outer;
    window->passOn_ = outerPassOn;
    return handled;
}

INT_PTR CDialogEx::Window::Answer(LRESULT result) {
    if (passOn_) {
        return FALSE;
    }
    ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CDialogEx::Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    CDialogEx& dlg = *owner_;
    switch (message) {
        case WM_COMMAND:
            return dlg.OnCommand(wParam, lParam) ? Answer(0) : FALSE;
        case WM_SYSCOMMAND:
            dlg.OnSysCommand(static_cast<UINT>(wParam), lParam);
            return Answer(0);
        case WM_CLOSE:
            if (::IsWindowVisible(hwnd_)) {
                dlg.OnCancel();
            }
            return Answer(0);
        case WM_ERASEBKGND: {
            CDC dc(FromWin(reinterpret_cast<::HDC>(wParam)));
            if (!dlg.OnEraseBkgnd(&dc)) {
                dlg.CDialogEx::OnEraseBkgnd(&dc);
            }
            return Answer(1);
        }
        case WM_PAINT:
            dlg.OnPaint();
            return Answer(0);
        case WM_NCPAINT:
            dlg.OnNcPaint();
            return Answer(0);
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            ::HDC hdc = reinterpret_cast<::HDC>(wParam);
            CDC dc(FromWin(hdc));
            dc.SetTextColor(::GetTextColor(hdc));
            dc.SetBkColor(::GetBkColor(hdc));
            dc.SetBkMode(::GetBkMode(hdc));
            const HBRUSH brush = dlg.OnCtlColor(&dc, FromWin(reinterpret_cast<::HWND>(lParam)),
                                                message - WM_CTLCOLORMSGBOX);
            if (brush == nullptr || passOn_) {
                return FALSE;
            }
            ApplyColours(hdc, dc);
            // A colour message's answer is the brush itself, not the message result.
            return reinterpret_cast<INT_PTR>(SolidBrush(brush->Color()));
        }
        case WM_DRAWITEM: {
            const auto* system = reinterpret_cast<const ::DRAWITEMSTRUCT*>(lParam);
            CDC dc(FromWin(system->hDC));
            DRAWITEMSTRUCT item;
            item.CtlType = system->CtlType;
            item.CtlID = system->CtlID;
            item.itemID = system->itemID;
            item.itemAction = system->itemAction;
            item.itemState = system->itemState;
            item.hwndItem = FromWin(system->hwndItem);
            item.pDC = &dc;
            item.rcItem = FromWin(system->rcItem);
            dlg.OnDrawItem(static_cast<int>(wParam), &item);
            return Answer(TRUE);
        }
        case WM_LBUTTONDBLCLK:
            moveRelease_ = false;
            return FALSE;
        case WM_LBUTTONDOWN:
            moveRelease_ = false;
            dlg.OnLButtonDown(static_cast<UINT>(wParam),
                              CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return Answer(0);
        case WM_LBUTTONUP:
            if (moving_ || moveRelease_) {
                // The release that ends a move of the window: no zone sees it, wherever it is.
                return Answer(0);
            }
            dlg.OnLButtonUp(static_cast<UINT>(wParam),
                            CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return Answer(0);
        case WM_MOUSEMOVE: {
            MSG msg;
            ToPlatformInput(hwnd_, message, wParam, lParam, &msg);
            if (dlg.PreTranslateMessage(&msg)) {
                return Answer(0);
            }
            dlg.OnMouseMove(static_cast<UINT>(wParam),
                            CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return Answer(0);
        }
        case WM_MOUSEHOVER:
            return Answer(dlg.OnMouseHover(wParam, lParam));
        case WM_MOUSELEAVE:
            return Answer(dlg.OnMouseLeave(wParam, lParam));
        case WM_CONTEXTMENU: {
            CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (lParam == -1) {
                // From the keyboard: at the window's top left.
                at = dlg.ClientToScreen(CPoint(0, 0));
            }
            dlg.OnContextMenu(FromWin(reinterpret_cast<::HWND>(wParam)), at);
            return Answer(0);
        }
        case WM_DPICHANGED: {
            // First the place and size the system suggests for the new DPI, then the dialog lays
            // itself out again there: its own size for that DPI is the suggested one up to
            // rounding, and it keeps the suggested place.
            if (HIWORD(wParam) > 0) {
                dpiSaid_ = HIWORD(wParam);
            }
            if (const auto* suggested = reinterpret_cast<const ::RECT*>(lParam)) {
                ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                               suggested->right - suggested->left,
                               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            // The text grows with the rest, the template's font or the one the dialog chose.
            ScaleFont(dlg.GetDpi());
            keepPlace_ = true;
            dlg.OnDpiChanged();
            keepPlace_ = false;
            ::InvalidateRect(hwnd_, nullptr, TRUE);
            return Answer(0);
        }
        case WM_ENTERSIZEMOVE:
            moving_ = true;
            return FALSE;
        case WM_EXITSIZEMOVE:
            moving_ = false;
            return FALSE;
        case WM_DROPFILES: {
            auto* drop = reinterpret_cast<::HDROP>(wParam);
            std::wstring first;
            if (acceptDrops_ && ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
                first.resize(::DragQueryFileW(drop, 0, nullptr, 0) + 1);
                first.resize(
                    ::DragQueryFileW(drop, 0, first.data(), static_cast<UINT>(first.size())));
            }
            ::DragFinish(drop);
            if (!first.empty()) {
                dlg.OnDropText(win32::FromWide(first.c_str(), first.size()));
            }
            return Answer(0);
        }
        default:
            return FALSE;
    }
}

INT_PTR CDialogEx::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return 0;
    }
    switch (message) {
        case WM_ICONERASEBKGND:
            // The handlers pass their own context: the framework's erase on it.
            if (auto* dc = reinterpret_cast<CDC*>(wParam); dc != nullptr) {
                CDialogEx::OnEraseBkgnd(dc);
            }
            return 1;
        case WM_NCLBUTTONDOWN: {
            // The system's move of the window, as a press on a caption starts it; it lasts until
            // the button comes up, and that release is the move's, not the window's.
            window_->moveRelease_ = true;
            // A click that is over already (a tap, or a press handled late) moves nothing: a
            // window manager that moves the window for the system would start its move after the
            // release and go on following the mouse with no button held.
            const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
            if ((::GetAsyncKeyState(button) & 0x8000) == 0) {
                return 0;
            }
            ::POINT at{};
            ::GetCursorPos(&at);
            window_->moving_ = true;
            ::ReleaseCapture();
            const LRESULT result =
                ::SendMessageW(hwnd, WM_NCLBUTTONDOWN, wParam, MAKELPARAM(at.x, at.y));
            if (window_ != nullptr) {
                window_->moving_ = false;
            }
            return result;
        }
        default:
            return ::SendMessageW(hwnd, message, wParam, lParam);
    }
}

void CDialogEx::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::PostMessageW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform
