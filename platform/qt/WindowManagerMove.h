// Moves by the window manager, where the platform offers them.
#pragma once

class QWindow;

namespace platform {

// Asks the window manager to move the window with the mouse while the left button is held.
bool StartSystemMove(QWindow* window);

// Takes back a move request whose button came up before the window manager took the mouse: the
// release never reaches the window manager then, and an X11 window manager would go on moving
// the window until the next click. Does nothing where no window manager needs telling.
void CancelSystemMove(QWindow* window);

// Whether the left mouse button is down now, asked of the display server where it can tell.
bool LeftButtonHeld();

}  // namespace platform
