// The paint pass under way on a window, for the paint contexts: a window's paint event opens a
// pass with its painter, and CPaintDC and CWindowDC made meanwhile draw through it. Passes nest
// when a window paints another inside its own (a picture of the parent behind a button).
#pragma once

#include <QPainter>

#include "platform/WinTypes.h"

namespace platform {

// The painter of the innermost pass open on the window; null outside one.
QPainter* CurrentPaintPainter(HWND window);
// Opens a pass on the window with the painter, or with null ends the innermost pass on it.
void SetCurrentPaintPainter(HWND window, QPainter* painter);

// One pass for as long as the object lives, as a paint event holds it.
class PaintPass {
public:
    PaintPass(HWND window, QPainter* painter) : window_(window) {
        SetCurrentPaintPainter(window, painter);
    }
    ~PaintPass() { SetCurrentPaintPainter(window_, nullptr); }
    PaintPass(const PaintPass&) = delete;
    PaintPass& operator=(const PaintPass&) = delete;

private:
    HWND window_;
};

}  // namespace platform
