// The window's menu of system commands: the platform's own entries, then what the program adds.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

namespace platform {

// Menu item kinds.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// The entries are noted as they are added, and the menu itself is made when it is first opened:
// a window builds its menu at start, and nothing of it shows before it opens.
class CMenu {
public:
    // The menu of a window, which owns what the backend makes of it.
    explicit CMenu(HWND owner);
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL AppendMenu(UINT flags, UINT id = 0, const CString& text = {});
    UINT GetMenuItemCount() const;
    // The command chosen, or 0 when the menu was dismissed.
    UINT TrackPopupMenu(const CPoint& screenPoint);

    // The backend's menu; defined by the backend.
    struct Impl;
    Impl& Backend() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
