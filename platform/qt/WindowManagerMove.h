// Moves by the window manager, where the platform offers them.
#pragma once

class QPointF;
class QWindow;

namespace platform {

// Asks the window manager to move the window with the mouse while the left button is held, the
// mouse having gone down at pressedAt (on the screen, in the window's device-independent pixels).
// The window then keeps the place under the mouse that the press had, however far the mouse has
// gone since. byTouch: the press is a touch passed on as a mouse press, which Qt hands to the
// window manager as the touch it is.
bool StartSystemMove(QWindow* window, const QPointF& pressedAt, bool byTouch);

// Takes back a move request whose button came up before the window manager took the mouse: the
// release never reaches the window manager then, and an X11 window manager would go on moving
// the window until the next click. Does nothing where no window manager needs telling.
void CancelSystemMove(QWindow* window);

// Whether the left mouse button is down now, asked of the display server where it can tell.
bool LeftButtonHeld();

}  // namespace platform
