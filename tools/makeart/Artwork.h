// The program's pictures: the title banner, the two window glyphs and the application icon. The
// skin's pictures come at 1x and, for screens of twice the density, at 2x: the same design drawn
// at twice the size, not the 1x pixels blown up.
#pragma once

#include <QByteArray>
#include <QImage>

namespace makeart {

// 397 x 89 times `scale`. Nothing visible outside columns 1-376 and rows 2-73, and nothing at all
// where the window's glyphs are laid over it (its top right corner), all times `scale`.
QImage titleBanner(int scale = 1);
// 12 x 11 times `scale`, a white diagonal cross from corner to corner.
QImage closeGlyph(int scale = 1);
// 20 x 20 times `scale`, a white bar near the bottom.
QImage minimizeGlyph(int scale = 1);
// size x size, the application's icon; the program carries the 64 x 64 one.
QImage appIcon(int size = 64);
// The same icon as a scalable SVG document of 64 x 64 units; empty if it cannot be written.
QByteArray appIconSvg();

}  // namespace makeart
