// The Windows build's icon resource wants an .ico file; this writes one from the same picture as
// the PNG icon, so that the two never drift apart.
#pragma once

#include <QByteArray>
#include <QImage>

namespace makeart {

// An .ico holding the one image as a 32-bit bitmap with alpha (plus the 1-bit mask that older
// readers expect: set where the picture is fully transparent). Images of up to 256 x 256.
QByteArray icoFile(const QImage& image);

}  // namespace makeart
