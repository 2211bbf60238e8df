// The program's message box: modal, owned by the active modal window or else the main window,
// with a warning icon and one OK button, titled with the application's name.
#pragma once

#include <QString>

#include "platform/WinTypes.h"

namespace platform {

// Returns when the user has dismissed the box; a box with only OK gives IDOK however it ends.
int AfxMessageBox(const QString& text, UINT type = MB_OK, UINT helpContext = 0);

}  // namespace platform
