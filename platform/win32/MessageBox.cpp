// The program's message box: the system's own (MessageBoxW), owned by the modal dialog running
// now or else the main window, titled with the application's name.
#include "platform/MessageBox.h"

#include "platform/App.h"
#include "platform/Wnd.h"

#include "platform/win32/DialogWindow.h"
#include "platform/win32/ModalHook.h"

namespace platform {

namespace {

// A test's hook acts on the box once it is up: the box's window comes from the system's
// activation of it, and the hook runs from the box's own loop.
::HHOOK activationHook = nullptr;
::HWND hookedBox = nullptr;

void CALLBACK RunHook(::HWND box, UINT, UINT_PTR timer, ::DWORD) {
    ::KillTimer(box, timer);
    if (const ModalHook hook = win32::CurrentModalHook()) {
        hook(win32::FromWin(box));
    }
    // A box that the hook answered is hidden at once and goes when its loop ends; one still
    // showing is dismissed, as a box closed otherwise is (No for a Yes/No box).
    if (::IsWindow(box) && ::IsWindowVisible(box)) {
        ::EndDialog(box, ::GetDlgItem(box, IDNO) != nullptr ? IDNO : IDOK);
    }
}

LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && hookedBox == nullptr) {
        hookedBox = reinterpret_cast<::HWND>(wParam);
        ::SetTimer(hookedBox, 1, 0, RunHook);
    }
    return ::CallNextHookEx(activationHook, code, wParam, lParam);
}

CString AppName() {
    if (CWinApp* app = AfxGetApp(); app != nullptr && !app->m_pszAppName.empty()) {
        return app->m_pszAppName;
    }
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return AppNameFromPath(win32::WstringToUtf8(path), u"zintra");
}

}  // namespace

int AfxMessageBox(const CString& text, UINT type, UINT) {
    ::HWND owner = ActiveModalWindow();
    if (owner == nullptr) {
        if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd != nullptr) {
            owner = win32::ToWin(app->m_pMainWnd->GetSafeHwnd());
        }
    }
    // A warning unless the type names another icon; OK alone unless it asks for Yes and No.
    UINT style = type;
    if ((style & MB_ICONMASK) == 0) {
        style |= MB_ICONWARNING;
    }
    const CString title = AppName();
    const bool hooked = static_cast<bool>(win32::CurrentModalHook());
    if (hooked) {
        hookedBox = nullptr;
        activationHook = ::SetWindowsHookExW(WH_CBT, OnActivate, nullptr, ::GetCurrentThreadId());
    }
    const int answer = ::MessageBoxW(owner, win32::Wide(text), win32::Wide(title), style);
    if (hooked) {
        ::UnhookWindowsHookEx(activationHook);
        activationHook = nullptr;
    }
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        return answer == IDYES ? IDYES : IDNO;
    }
    return IDOK;
}

}  // namespace platform
