// What the Windows tests that open real windows share: the text and the controls of a window, and
// the platform's modal hook held for one scope (a box the hook leaves up is cancelled, as a user
// would close it).
#pragma once

#include <string>
#include <utility>

#include "platform/Modal.h"

#include "platform/win32/WindowsApi.h"

namespace zintra::testing {

inline std::wstring TextOf(::HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A visible child of this class anywhere under the window.
inline ::HWND ChildOfClass(::HWND parent, const wchar_t* kind) {
    struct Search {
        const wchar_t* kind;
        ::HWND found = nullptr;
    } search{kind};
    ::EnumChildWindows(
        parent,
        [](::HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[32] = {};
            ::GetClassNameW(window, name, 32);
            if (::IsWindowVisible(window) && ::lstrcmpiW(name, s->kind) == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class ModalHookScope {
public:
    explicit ModalHookScope(platform::ModalHook hook) { platform::SetModalHook(std::move(hook)); }
    ~ModalHookScope() { platform::SetModalHook({}); }
    ModalHookScope(const ModalHookScope&) = delete;
    ModalHookScope& operator=(const ModalHookScope&) = delete;
};

}  // namespace zintra::testing
