// The window's system menu: the system's own (GetSystemMenu), to which the program appends its
// entries, and which it opens itself where the system would not (a right-click on the band).
#include "platform/SystemMenu.h"

#include "platform/Modal.h"

#include "platform/win32/ModalHook.h"
#include "platform/win32/Win32Types.h"

namespace platform {

struct CMenu::Impl {
    ::HWND owner = nullptr;
    ::HMENU Menu() const { return owner != nullptr ? ::GetSystemMenu(owner, FALSE) : nullptr; }
};

CMenu::CMenu(HWND owner) : impl_(std::make_unique<Impl>()) {
    impl_->owner = win32::ToWin(owner);
}

CMenu::~CMenu() = default;

BOOL CMenu::AppendMenu(UINT flags, UINT id, const CString& text) {
    ::HMENU menu = impl_->Menu();
    if (menu == nullptr) {
        return FALSE;
    }
    return ::AppendMenuW(menu, flags, id, (flags & MF_SEPARATOR) ? nullptr : win32::Wide(text));
}

UINT CMenu::GetMenuItemCount() const {
    ::HMENU menu = impl_->Menu();
    const int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
    return count > 0 ? static_cast<UINT>(count) : 0;
}

UINT CMenu::TrackPopupMenu(const CPoint& screenPoint) {
    ::HMENU menu = impl_->Menu();
    if (menu == nullptr) {
        return 0;
    }
    // The menu's owner has to be in front for the menu to close when the user clicks elsewhere.
    ::SetForegroundWindow(impl_->owner);
    if (const ModalHook hook = win32::CurrentModalHook()) {
        // A test answers the menu: the menu's window, once the menu is up, is the hook's; a
        // menu left open is closed with nothing chosen.
        ::PostMessageW(impl_->owner, WM_NULL, 0, 0);
        static ModalHook pending;
        pending = hook;
        ::SetTimer(impl_->owner, 0x7A1F, 0, [](::HWND owner, UINT, UINT_PTR timer, ::DWORD) {
            ::KillTimer(owner, timer);
            ::HWND shown = ::FindWindowW(L"#32768", nullptr);
            const ModalHook run = std::move(pending);
            if (run) {
                run(win32::FromWin(shown));
            }
            ::EndMenu();
        });
    }
    const BOOL chosen =
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                         screenPoint.x, screenPoint.y, 0, impl_->owner, nullptr);
    ::PostMessageW(impl_->owner, WM_NULL, 0, 0);
    return chosen > 0 ? static_cast<UINT>(chosen) : 0;
}

}  // namespace platform
