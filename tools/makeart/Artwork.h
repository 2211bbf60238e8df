// The program's pictures: the title banner, the two window glyphs and the application icon.
#pragma once

#include <QImage>

namespace makeart {

// 397 x 89. Nothing visible outside columns 1-376 and rows 2-73, and nothing at all where the
// window's glyphs are laid over it (its top right corner).
QImage titleBanner();
// 12 x 11, a white diagonal cross from corner to corner.
QImage closeGlyph();
// 20 x 20, a white bar near the bottom.
QImage minimizeGlyph();
// 64 x 64, the application's icon.
QImage appIcon();

}  // namespace makeart
