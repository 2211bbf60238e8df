// Names and descriptions that screen readers read for a control, where neither its text nor a
// label beside it says what it is for (the address box has no label; the Download button's
// caption is painted by the program). The control answers the readers' WM_GETOBJECT with the
// system's own accessible object, its name and description replaced by ours.
#pragma once

#include <string>

#include "platform/win32/Win32Types.h"

namespace platform::win32 {

// Empty texts leave the system's own answer. The names go with the window.
void SetAccessibleName(::HWND control, std::wstring name);
void SetAccessibleDescription(::HWND control, std::wstring description);

}  // namespace platform::win32
