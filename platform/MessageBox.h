// The program's message box: modal, owned by the active modal window or else the main window,
// titled with the application's name; a warning icon and one OK button unless the type asks for
// Yes and No or for another icon.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

// Returns when the user has dismissed the box; a box with only OK gives IDOK however it ends, a
// Yes/No box IDYES or IDNO (No when it is closed otherwise).
int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpContext = 0);

}  // namespace platform
