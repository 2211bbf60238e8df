// The pictures of the example programs: the faces of the four image buttons. Each has clear
// parts, so that the window shows through, and no colour channel above 230, so that the
// brightened look of a hovered button differs from the resting one everywhere.
#pragma once

#include <QImage>

namespace makeart {

// 64 x 64, a rounded teal tile that reaches all four edges, with a play triangle.
QImage examplePlain();
// 64 x 64, an amber speech bubble with an "i".
QImage exampleTip();
// 64 x 64, a slate disc with a power sign: the switch when it is off.
QImage exampleToggle();
// 56 x 56, a yellow disc with a power sign: the same switch on.
QImage exampleToggleOn();
// 64 x 64, a red apple with a green leaf, to be shown grey.
QImage exampleDisabled();

}  // namespace makeart
