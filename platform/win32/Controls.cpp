// The dialog's controls as real controls: each takes the window of its id that the dialog's
// template made, or makes one of its class where the dialog has no template, and binds itself to
// it. Clicks reach the owner as WM_COMMAND through the dialog procedure.
#include "platform/Controls.h"

#include <algorithm>
#include <limits>

#include "platform/Dialog.h"
#include "platform/Resources.h"

#include "platform/win32/AccessibleNames.h"
#include "platform/win32/DialogWindow.h"
#include "platform/win32/WndImpl.h"

#include <commctrl.h>

namespace platform {

using win32::FromWin;
using win32::ToWin;
using win32::Wide;

namespace {

// The template's window of that id, or a new one of the class and style, last in the tab order.
::HWND ControlWindow(CDialogEx::Window* dialog, int id, const wchar_t* windowClass, DWORD style,
                     const CString& text) {
    if (dialog == nullptr || dialog->Hwnd() == nullptr) {
        return nullptr;
    }
    // A window from the template keeps its own class, style and text; the arguments shape only a
    // window made here. That is why the constructors that take a text set it again afterwards.
    if (::HWND made = dialog->TakeChild(id)) {
        return made;
    }
    ::HWND made = ::CreateWindowExW(
        0, windowClass, Wide(text), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog->Hwnd(),
        reinterpret_cast<::HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    // The new window has no size until it is moved, and it would draw in the system font if the
    // dialog's were not handed to it.
    if (made != nullptr) {
        ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(dialog->Font()), FALSE);
        dialog->taken_.push_back(made);
    }
    return made;
}

// The edit box's border: one pixel in the framework's edit frame colour, whatever the system's
// theme draws, so that the box looks the same on every system the program runs on.
LRESULT CALLBACK EditBorderProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    switch (message) {
        // In both forms of this message lParam starts with the window's rectangle, and what is
        // left in it becomes the client area: a box of 100 by 20 keeps 98 by 18. The default
        // handling is skipped, so the system takes off no border of its own.
        case WM_NCCALCSIZE: {
            auto* rect = reinterpret_cast<::RECT*>(lParam);
            ::InflateRect(rect, -1, -1);
            return 0;
        }
        // A window context has its origin at the window's corner, so the screen rectangle is
        // shifted there: (300,200)-(400,220) becomes (0,0)-(100,20). FrameRect then fills just the
        // one-pixel strip that WM_NCCALCSIZE set aside.
        case WM_NCPAINT: {
            ::HDC dc = ::GetWindowDC(hwnd);
            ::RECT outer{};
            ::GetWindowRect(hwnd, &outer);
            ::OffsetRect(&outer, -outer.left, -outer.top);
            ::HBRUSH frame = ::CreateSolidBrush(CEdit::kBorderColor);
            ::FrameRect(dc, &outer, frame);
            ::DeleteObject(frame);
            ::ReleaseDC(hwnd, dc);
            return 0;
        }
        // The procedure must come off before the window is gone, under the same id 1 it was set
        // with. The message still goes on to the rest of the chain.
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(hwnd, EditBorderProc, 1);
            break;
        default:
            break;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// maxCount includes the terminating null, as in the system's call: 5 gives at most four
// characters, and 1 or less gives an empty string.
CString GetWindowText(HWND window, int maxCount) {
    ::HWND hwnd = ToWin(window);
    if (hwnd == nullptr || maxCount <= 1) {
        return {};
    }
    const int length = std::min(::GetWindowTextLengthW(hwnd), maxCount - 1);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The length asked for beforehand may exceed the real one, so only the count actually copied
    // is converted.
    const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
    return win32::FromWide(text.c_str(), static_cast<std::size_t>(std::max(got, 0)));
}

CString CWnd::GetWindowText() const {
    return platform::GetWindowText(GetSafeHwnd(), std::numeric_limits<int>::max());
}

void CWnd::SetWindowText(const CString& text) {
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::SetWindowTextW(hwnd, Wide(text));
    }
}

void CWnd::SetFocus() {
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::SetFocus(hwnd);
    }
}

void CWnd::MoveWindow(const CRect& rect, BOOL repaint) {
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::MoveWindow(hwnd, rect.left, rect.top, rect.Width(), rect.Height(), repaint);
    }
}

int CWnd::GetDlgCtrlID() const {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr ? ::GetDlgCtrlID(hwnd) : 0;
}

// The result tells whether the window was disabled before the call, not whether the call
// succeeded.
BOOL CWnd::EnableWindow(BOOL enable) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr ? ::EnableWindow(hwnd, enable) : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr && ::IsWindowEnabled(hwnd) ? TRUE : FALSE;
}

// The system also looks at the parents: a shown control in a hidden dialog gives FALSE.
BOOL CWnd::IsWindowVisible() const {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr && ::IsWindowVisible(hwnd) ? TRUE : FALSE;
}

void CWnd::SetAccessibleName(const CString& name) {
    win32::SetAccessibleName(ToWin(GetSafeHwnd()), win32::ToWstring(name));
}

void CWnd::SetAccessibleDescription(const CString& description) {
    win32::SetAccessibleDescription(ToWin(GetSafeHwnd()), win32::ToWstring(description));
}

// The object gives up its window before destroying it. The IsWindow check covers a dialog that
// went first and took its child windows with it.
CControl::~CControl() {
    ::HWND hwnd = ToWin(UnsubclassWindow());
    if (hwnd != nullptr && ::IsWindow(hwnd)) {
        ::DestroyWindow(hwnd);
    }
}

CEdit::CEdit(CDialogEx* owner, int id) {
    CWnd::Impl::AttachOnly(*this,
                           ControlWindow(CDialogEx::Window::Of(owner), id, L"Edit",
                                         WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, {}));
    // The frame was already computed when the window was made, before EditBorderProc was in place.
    // SWP_FRAMECHANGED has it computed again, while the other flags leave position, size and order
    // alone.
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::SetWindowSubclass(hwnd, EditBorderProc, 1, 0);
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void CEdit::UpdateColors() {
    Invalidate(TRUE);
}

// Dropped text reaches the box only through its owner: the box itself takes no OLE drops.
void CEdit::SetAcceptDrops(BOOL) {}

COwnerDrawButton::COwnerDrawButton(CDialogEx* owner, int id, const CString& text) {
    CWnd::Impl::AttachOnly(*this, ControlWindow(CDialogEx::Window::Of(owner), id, L"Button",
                                                WS_TABSTOP | BS_OWNERDRAW, text));
    SetWindowText(text);
}

// The default style counts only for a button made here; one from the template keeps its own.
CPushButton::CPushButton(CDialogEx* owner, int id, const CString& text, BOOL defaultButton) {
    const DWORD kind = defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    CWnd::Impl::AttachOnly(
        *this, ControlWindow(CDialogEx::Window::Of(owner), id, L"Button", WS_TABSTOP | kind, text));
    SetWindowText(text);
}

CStatic::CStatic(CDialogEx* owner, int id, const CString& text) {
    CWnd::Impl::AttachOnly(*this, ControlWindow(CDialogEx::Window::Of(owner), id, L"Static",
                                                SS_LEFT | SS_NOPREFIX, text));
    SetWindowText(text);
}

CStatic::CStatic(CDialogEx* owner, int id, UINT iconResource) {
    ::HWND hwnd = ControlWindow(CDialogEx::Window::Of(owner), id, L"Static", SS_ICON, {});
    CWnd::Impl::AttachOnly(*this, hwnd);
    // An icon the template already set stays; the resource is loaded only for a control without
    // one, and a failed load leaves it empty.
    if (hwnd != nullptr && ::SendMessageW(hwnd, STM_GETICON, 0, 0) == 0) {
        if (HICON icon = LoadIcon(static_cast<int>(iconResource))) {
            ::SendMessageW(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(ToWin(icon)), 0);
        }
    }
}

}  // namespace platform
