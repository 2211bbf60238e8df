/*
 * Converts template rectangles from dialog units to unscaled 96-dpi pixels.
 */
#include "ui/Templates.h"

namespace zintra {

platform::CRect ItemRect(const DialogItem& item) {
    using platform::MulDiv;
    const int x = MulDiv(item.x, kDialogBaseUnits.cx, 4);
    const int y = MulDiv(item.y, kDialogBaseUnits.cy, 8);
    // Rounded to nearest: the main window's height of 78 units gives 126.75, so 127.
    return {x, y, x + MulDiv(item.cx, kDialogBaseUnits.cx, 4),
            y + MulDiv(item.cy, kDialogBaseUnits.cy, 8)};
}

}  // namespace zintra
