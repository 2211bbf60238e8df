// Links and text dragged onto a dialog from another program (a browser's address, a selection)
// arrive through OLE drag and drop; this is the dialog's drop target.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

#include "platform/win32/Win32Types.h"

struct IDropTarget;

namespace platform::win32 {

// Registers the window as a drop target that hands each drop's text to onDrop: the first link
// as its source spelled it, else the first line of the text, trimmed, else the first file's
// path; drops with none of them are refused. False when OLE is not there to register with.
bool AcceptDrops(::HWND window, std::function<void(const CString&)> onDrop);
void RefuseDrops(::HWND window);

// The target the window registered, for tests that hand it a drop as OLE's drag loop does;
// nullptr when the window takes no drops.
IDropTarget* RegisteredDropTarget(::HWND window);

}  // namespace platform::win32
