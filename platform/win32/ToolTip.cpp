// The tool tip as the system's common control (TOOLTIPS_CLASS): its tools are rectangles of
// windows, and the owner relays the pointer's messages to it.
#include "platform/ToolTip.h"

#include <vector>

#include "platform/win32/Win32Types.h"

#include <commctrl.h>

namespace platform {

// Holds the control's window and the key its tools go by: the window a tool lies in plus an id.
// The methods of CToolTipCtrl build that key with Tool and look it up with Has. tip is null before
// Create succeeds and after DestroyWindow, and they test it before they send anything.
class ToolTipImpl {
public:
    ::HWND tip = nullptr;

    ::TTTOOLINFOW Tool(::HWND window, UINT id, const CRect& rect = {}) const {
        ::TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = window;
        info.uId = id;
        info.rect = win32::ToWin(rect);
        info.hinst = nullptr;
        return info;
    }
    bool Has(::HWND window, UINT id) const {
        ::TTTOOLINFOW info = Tool(window, id);
        // Tool leaves the text pointer null, so this asks only whether the tool is registered and
        // fetches no text.
        return ::SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
    }
};

namespace {

::HWND Bound(CWnd* window) {
    // A window passes only if its handle maps back to this same object. Otherwise the result is
    // null, which AddTool, UpdateTipText and GetText answer with FALSE.
    return window != nullptr && CWnd::FromHandlePermanent(window->GetSafeHwnd()) == window
               ? win32::ToWin(window->GetSafeHwnd())
               : nullptr;
}

bool TooLong(const CString& text) {
    // Counts UTF-16 units without the NUL; a text of exactly kMaxTextLength still passes and fits
    // the buffer in GetText.
    return text.size() > static_cast<std::size_t>(CToolTipCtrl::kMaxTextLength);
}

}  // namespace

CToolTipCtrl::CToolTipCtrl() : impl_(std::make_unique<ToolTipImpl>()) {}

CToolTipCtrl::~CToolTipCtrl() {
    DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // The parent needs its window already, and a second Create is refused while the first control
    // is held.
    if (impl_->tip != nullptr || parent == nullptr || parent->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    // TTS_NOPREFIX keeps ampersands in the text, and TTS_ALWAYSTIP shows tips even while the owner
    // window is inactive.
    impl_->tip = ::CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | style,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        win32::ToWin(parent->GetSafeHwnd()), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (impl_->tip == nullptr) {
        return FALSE;
    }
    ::SendMessageW(impl_->tip, TTM_ACTIVATE, TRUE, 0);
    return TRUE;
}

BOOL CToolTipCtrl::DestroyWindow() {
    if (impl_->tip == nullptr) {
        return FALSE;
    }
    ::DestroyWindow(impl_->tip);
    // Cleared so that the destructor, running after an explicit DestroyWindow, finds nothing left
    // to destroy.
    impl_->tip = nullptr;
    return TRUE;
}

BOOL CToolTipCtrl::IsWindow() const {
    // The system destroys the tip together with its owner window, so a stored handle alone does
    // not prove that the window still exists.
    return impl_->tip != nullptr && ::IsWindow(impl_->tip) ? TRUE : FALSE;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const CString& text, const CRect& rect, UINT id) {
    ::HWND hwnd = Bound(window);
    // The same id may be used again in another window; only a repeated pair of window and id is
    // refused.
    if (impl_->tip == nullptr || hwnd == nullptr || TooLong(text) || impl_->Has(hwnd, id)) {
        return FALSE;
    }
    std::wstring copy = win32::ToWstring(text);
    ::TTTOOLINFOW info = impl_->Tool(hwnd, id, rect);
    // Without TTF_IDISHWND the id is a plain number and rect bounds the tool; without TTF_SUBCLASS
    // the control sees the pointer only through RelayEvent.
    info.uFlags = 0;
    info.lpszText = copy.data();
    return ::SendMessageW(impl_->tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0
               ? TRUE
               : FALSE;
}

BOOL CToolTipCtrl::UpdateTipText(const CString& text, CWnd* window, UINT id) {
    ::HWND hwnd = Bound(window);
    // TTM_UPDATETIPTEXTW reports no result, so a missing tool has to be found out beforehand.
    if (impl_->tip == nullptr || hwnd == nullptr || TooLong(text) || !impl_->Has(hwnd, id)) {
        return FALSE;
    }
    std::wstring copy = win32::ToWstring(text);
    ::TTTOOLINFOW info = impl_->Tool(hwnd, id);
    info.lpszText = copy.data();
    ::SendMessageW(impl_->tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    return TRUE;
}

BOOL CToolTipCtrl::GetText(CString& text, CWnd* window, UINT id) const {
    ::HWND hwnd = Bound(window);
    if (impl_->tip == nullptr || hwnd == nullptr || !impl_->Has(hwnd, id)) {
        return FALSE;
    }
    std::vector<wchar_t> buffer(static_cast<std::size_t>(kMaxTextLength) + 1, L'\0');
    ::TTTOOLINFOW info = impl_->Tool(hwnd, id);
    info.lpszText = buffer.data();
    ::SendMessageW(impl_->tip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&info));
    text = win32::FromWide(buffer.data());
    return TRUE;
}

int CToolTipCtrl::GetToolCount() const {
    return impl_->tip != nullptr
               ? static_cast<int>(::SendMessageW(impl_->tip, TTM_GETTOOLCOUNT, 0, 0))
               : 0;
}

// The delay travels in the 16-bit low word of lParam, so it has to fit there: 500 arrives as 500,
// but 70000 as 4464.
void CToolTipCtrl::SetDelayTime(DWORD kind, int milliseconds) {
    if (impl_->tip != nullptr) {
        ::SendMessageW(impl_->tip, TTM_SETDELAYTIME, kind, MAKELPARAM(milliseconds, 0));
    }
}

int CToolTipCtrl::GetDelayTime(DWORD kind) const {
    return impl_->tip != nullptr
               ? static_cast<int>(::SendMessageW(impl_->tip, TTM_GETDELAYTIME, kind, 0))
               : 0;
}

void CToolTipCtrl::Activate(BOOL activate) {
    if (impl_->tip != nullptr) {
        ::SendMessageW(impl_->tip, TTM_ACTIVATE, activate, 0);
    }
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (impl_->tip == nullptr || msg == nullptr) {
        return;
    }
    ::MSG relayed{};
    relayed.hwnd = win32::ToWin(msg->hwnd);
    relayed.message = msg->message;
    relayed.wParam = msg->wParam;
    relayed.lParam = msg->lParam;
    // The time comes from the message this thread last retrieved, not from msg.
    relayed.time = static_cast<::DWORD>(::GetMessageTime());
    relayed.pt = win32::ToWin(msg->pt);
    ::SendMessageW(impl_->tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void CToolTipCtrl::Update() {
    if (impl_->tip == nullptr) {
        return;
    }
    ::SendMessageW(impl_->tip, TTM_UPDATE, 0, 0);
    if (::IsWindowVisible(impl_->tip)) {
        return;
    }
    // The control starts its initial delay at a relayed move over a tool. A control made while
    // the pointer already rests on its tool would wait for a move that may never come, so it
    // hears of the pointer's place now, as it would from the next move.
    ::POINT at{};
    if (!::GetCursorPos(&at)) {
        return;
    }
    ::HWND under = ::WindowFromPoint(at);
    ::TTHITTESTINFOW hit{};
    // The hit test wants client coordinates of the window under the pointer, so hit.pt is
    // converted while at stays in screen coordinates.
    hit.hwnd = under;
    hit.pt = at;
    if (under == nullptr || !::ScreenToClient(under, &hit.pt)) {
        return;
    }
    hit.ti.cbSize = sizeof(hit.ti);
    if (::SendMessageW(impl_->tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)) == 0) {
        return;
    }
    ::MSG move{};
    move.hwnd = under;
    move.message = WM_MOUSEMOVE;
    // As in a real move, lParam holds client coordinates and pt screen ones: with the client
    // area's origin at (500, 300), a pointer at (510, 320) gives 10 and 20 here.
    move.lParam = MAKELPARAM(hit.pt.x, hit.pt.y);
    move.time = static_cast<::DWORD>(::GetMessageTime());
    move.pt = at;
    ::SendMessageW(impl_->tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

bool CToolTipCtrl::IsTipShown() const {
    return impl_->tip != nullptr && ::IsWindowVisible(impl_->tip);
}

}  // namespace platform
