// The progress window is a plain system dialog (the system's font and colours, a caption with a
// close box, a common-controls progress bar and a Cancel button), built from a template in
// memory, so that it needs nothing from the program's resources. It runs in a modal loop of its
// own: the owner is disabled meanwhile, and the thread's timers, which carry the work on, keep
// firing in it.
#include "platform/ProgressDlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/SystemWords.h"
#include "platform/Wnd.h"

#include "platform/win32/DialogWindow.h"
#include "platform/win32/ModalHook.h"
#include "platform/win32/Win32Types.h"

#include <commctrl.h>

namespace platform {

namespace {

constexpr int kTextId = 100;
constexpr int kBarId = 101;
constexpr UINT kMarqueeMs = 30;

// In dialog units, as Windows' own dialogs are laid out.
constexpr int kMargin = 7;
constexpr int kGap = 5;
constexpr int kBarHeight = 8;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kLeastWidth = 180;

// A captioned dialog with the system's dialog font and no controls: they are made when it opens,
// sized to the text it has then.
std::vector<WORD> Template() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
    DLGTEMPLATE head{};
    head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
    std::memcpy(words.data(), &head, sizeof(head));
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    words.push_back(0);  // no title yet
    words.push_back(9);  // points
    for (const wchar_t c : std::wstring_view(L"MS Shell Dlg")) {
        words.push_back(static_cast<WORD>(c));
    }
    words.push_back(0);
    return words;
}

}  // namespace

struct CProgressDlg::Impl {
    CWnd* parent = nullptr;
    CString title;
    CString cancelText = GetSystemWords().cancel;
    CString text;
    int lower = 0;
    int upper = 100;
    int pos = 0;
    int minimumWidth = 0;  // pixels, of the client area
    // What the last layout was for: the window grows with its text and never shrinks while it
    // runs, so that figures that change their width do not make it jump.
    ::SIZE laidOutText{0, 0};
    int shownWidth = 0;

    ::HWND hwnd = nullptr;
    ::HWND owner = nullptr;
    bool ownerDisabled = false;  // by this run, to be enabled again when it ends
    bool running = false;
    bool ended = false;
    // Ended before it ran: the work was over at once, and the run returns at once.
    bool endedEarly = false;
    INT_PTR result = IDCANCEL;

    static INT_PTR CALLBACK Procedure(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    ::HWND Item(int id) const { return hwnd != nullptr ? ::GetDlgItem(hwnd, id) : nullptr; }
    int Units(int du, bool across) const;
    ::SIZE TextSize() const;
    void MakeControls();
    void Layout(bool centre);
    void ShowRange();
    void End(INT_PTR how);
    void GiveBackOwner();
};

int CProgressDlg::Impl::Units(int du, bool across) const {
    ::RECT r{0, 0, across ? du : 0, across ? 0 : du};
    ::MapDialogRect(hwnd, &r);
    return across ? r.right : r.bottom;
}

::SIZE CProgressDlg::Impl::TextSize() const {
    ::HWND label = Item(kTextId);
    ::HDC dc = ::GetDC(label);
    const auto font = reinterpret_cast<::HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const ::HGDIOBJ old = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    // A line at least, so that the window does not jump when the first text comes.
    const std::wstring shown = text.empty() ? L" " : win32::ToWstring(text);
    ::RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &r,
                DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
    if (old != nullptr) {
        ::SelectObject(dc, old);
    }
    ::ReleaseDC(label, dc);
    return ::SIZE{r.right - r.left, r.bottom - r.top};
}

void CProgressDlg::Impl::MakeControls() {
    ::HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const auto font = static_cast<WPARAM>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const auto make = [&](const wchar_t* kind, const CString& caption, DWORD style, int id) {
        ::HWND control =
            ::CreateWindowExW(0, kind, win32::Wide(caption), WS_CHILD | style, 0, 0, 0, 0, hwnd,
                              reinterpret_cast<::HMENU>(INT_PTR{id}), instance, nullptr);
        ::SendMessageW(control, WM_SETFONT, font, FALSE);
        return control;
    };
    // File names may hold '&': the text is shown as it is.
    make(L"Static", text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kTextId);
    make(PROGRESS_CLASSW, {}, WS_VISIBLE, kBarId);
    make(L"Button", cancelText, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL);
    // Enter presses Cancel too; only the work ends the window with success.
    ::SendMessageW(hwnd, DM_SETDEFID, IDCANCEL, 0);
}

void CProgressDlg::Impl::Layout(bool centre) {
    const ::SIZE textSize = TextSize();
    const int margin = Units(kMargin, true);
    const int top = Units(kMargin, false);
    const int gap = Units(kGap, false);
    const int barHeight = Units(kBarHeight, false);
    const int buttonWidth = Units(kButtonWidth, true);
    const int buttonHeight = Units(kButtonHeight, false);
    laidOutText = textSize;
    const int width = std::max({shownWidth, minimumWidth, Units(kLeastWidth, true),
                                static_cast<int>(textSize.cx) + 2 * margin});
    shownWidth = width;
    int y = top;
    ::MoveWindow(Item(kTextId), margin, y, width - 2 * margin, textSize.cy, TRUE);
    y += textSize.cy + gap;
    ::MoveWindow(Item(kBarId), margin, y, width - 2 * margin, barHeight, TRUE);
    y += barHeight + top;
    ::MoveWindow(Item(IDCANCEL), width - margin - buttonWidth, y, buttonWidth, buttonHeight, TRUE);
    y += buttonHeight + top;

    ::RECT outer{0, 0, width, y};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_EXSTYLE)));
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    if (!centre) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, outerWidth, outerHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Centred over the owner, or on the work area, and kept inside the work area.
    ::RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::RECT around = work;
    if (::HWND over = ::GetWindow(hwnd, GW_OWNER); over != nullptr && !::IsIconic(over)) {
        ::GetWindowRect(over, &around);
    }
    const int x = std::clamp(
        static_cast<int>(around.left + around.right - outerWidth) / 2, static_cast<int>(work.left),
        std::max(static_cast<int>(work.left), static_cast<int>(work.right) - outerWidth));
    const int y0 = std::clamp(
        static_cast<int>(around.top + around.bottom - outerHeight) / 2, static_cast<int>(work.top),
        std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - outerHeight));
    ::SetWindowPos(hwnd, nullptr, x, y0, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CProgressDlg::Impl::ShowRange() {
    ::HWND bar = Item(kBarId);
    if (bar == nullptr) {
        return;
    }
    const bool marquee = lower == 0 && upper == 0;
    const auto style = static_cast<DWORD>(::GetWindowLongW(bar, GWL_STYLE));
    if (marquee) {
        ::SetWindowLongW(bar, GWL_STYLE, static_cast<LONG>(style | PBS_MARQUEE));
        ::SendMessageW(bar, PBM_SETMARQUEE, TRUE, kMarqueeMs);
        return;
    }
    if (style & PBS_MARQUEE) {
        ::SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
        ::SetWindowLongW(bar, GWL_STYLE, static_cast<LONG>(style & ~DWORD{PBS_MARQUEE}));
    }
    ::SendMessageW(bar, PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
}

void CProgressDlg::Impl::End(INT_PTR how) {
    if (running && ended) {
        return;  // the first end stands: a cancel is not undone by work ending just after it
    }
    result = how;
    if (!running) {
        endedEarly = true;
        return;
    }
    ended = true;
    if (hwnd != nullptr) {
        // Gone from the screen at once, as the system's dialogs go when they end, even if its
        // loop has yet to return (a test's hook may be running it).
        GiveBackOwner();
        ::ShowWindow(hwnd, SW_HIDE);
        ::PostMessageW(hwnd, WM_NULL, 0, 0);  // wakes the modal loop
    }
}

void CProgressDlg::Impl::GiveBackOwner() {
    if (ownerDisabled) {
        ownerDisabled = false;
        // Enabled before the window hides, so that the activation goes back to the owner.
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
}

INT_PTR CALLBACK CProgressDlg::Impl::Procedure(::HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        auto* impl = reinterpret_cast<Impl*>(lParam);
        impl->hwnd = hwnd;
        ::SetWindowTextW(hwnd, win32::Wide(impl->title));
        impl->MakeControls();
        impl->Layout(true);
        impl->ShowRange();
        return FALSE;  // the focus goes where MakeControls left it: nowhere, then to Cancel
    }
    auto* impl = reinterpret_cast<Impl*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (impl == nullptr) {
        return FALSE;
    }
    switch (message) {
        case WM_COMMAND:
            // The button, Esc and Enter; the close box comes as WM_CLOSE.
            if (LOWORD(wParam) == IDCANCEL) {
                impl->End(IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            impl->End(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

CProgressDlg::CProgressDlg(CWnd* parent) : impl_(std::make_unique<Impl>()) {
    impl_->parent = parent;
}

CProgressDlg::~CProgressDlg() {
    if (impl_->hwnd != nullptr) {
        ::DestroyWindow(impl_->hwnd);
    }
}

void CProgressDlg::SetWindowText(const CString& title) {
    impl_->title = title;
    if (impl_->hwnd != nullptr) {
        ::SetWindowTextW(impl_->hwnd, win32::Wide(title));
    }
}

void CProgressDlg::SetCancelText(const CString& text) {
    impl_->cancelText = text;
    if (::HWND button = impl_->Item(IDCANCEL)) {
        ::SetWindowTextW(button, win32::Wide(text));
    }
}

void CProgressDlg::SetText(const CString& text) {
    if (text == impl_->text) {
        return;  // the ticker sets the same text many times: no flicker for it
    }
    impl_->text = text;
    if (::HWND label = impl_->Item(kTextId)) {
        ::SetWindowTextW(label, win32::Wide(text));
        const ::SIZE size = impl_->TextSize();
        if (size.cy != impl_->laidOutText.cy || size.cx > impl_->laidOutText.cx) {
            impl_->Layout(false);
        }
    }
}

void CProgressDlg::SetRange(int lower, int upper) {
    if (lower == impl_->lower && upper == impl_->upper) {
        return;
    }
    impl_->lower = lower;
    impl_->upper = upper;
    impl_->ShowRange();
}

void CProgressDlg::SetPos(int pos) {
    impl_->pos = pos;
    if (::HWND bar = impl_->Item(kBarId);
        bar != nullptr && (impl_->lower != 0 || impl_->upper != 0)) {
        ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    }
}

void CProgressDlg::SetMinimumWidth(int pixels) {
    impl_->minimumWidth = pixels;
    if (impl_->hwnd != nullptr) {
        impl_->Layout(false);
    }
}

INT_PTR CProgressDlg::DoModal() {
    Impl& impl = *impl_;
    if (impl.endedEarly) {
        impl.endedEarly = false;
        return impl.result;
    }
    ::INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);

    ::HWND& owner = impl.owner;
    owner = nullptr;
    if (impl.parent != nullptr) {
        owner = win32::ToWin(impl.parent->GetSafeHwnd());
    }
    if (owner == nullptr) {
        owner = ActiveModalWindow();
    }
    const std::vector<WORD> layout = Template();
    impl.running = true;
    impl.ended = false;
    impl.shownWidth = 0;
    impl.result = IDCANCEL;
    ::HWND hwnd = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(layout.data()), owner,
        Impl::Procedure, reinterpret_cast<LPARAM>(&impl));
    if (hwnd == nullptr) {
        impl.running = false;
        return IDCANCEL;
    }
    // The owner takes no input while the window runs.
    impl.ownerDisabled = owner != nullptr && ::IsWindowEnabled(owner);
    if (impl.ownerDisabled) {
        ::EnableWindow(owner, FALSE);
    }
    PushModal(hwnd);
    ::ShowWindow(hwnd, SW_SHOW);
    ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(impl.Item(IDCANCEL)), TRUE);
    ::UpdateWindow(hwnd);

    if (const ModalHook hook = win32::CurrentModalHook()) {
        hook(win32::FromWin(hwnd));
        if (!impl.ended) {
            impl.End(IDCANCEL);
        }
    }
    ::MSG msg{};
    while (!impl.ended) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (got == 0) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
            }
            break;
        }
        if (!::IsDialogMessageW(hwnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    impl.running = false;
    PopModal(hwnd);
    impl.GiveBackOwner();
    impl.hwnd = nullptr;
    ::DestroyWindow(hwnd);
    return impl.result;
}

void CProgressDlg::EndDialog(INT_PTR result) {
    impl_->End(result);
}

}  // namespace platform
