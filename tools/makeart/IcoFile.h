// The Windows build's icon resource wants an .ico file; this writes one from the same drawing as
// the PNG icons, so that the two never drift apart.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace makeart {

// An .ico holding each image, smallest first. Images below 256 x 256 are 32-bit bitmaps with
// alpha (plus the 1-bit mask that older readers expect: set where the picture is fully
// transparent); the 256 x 256 one is stored as PNG, as Windows keeps its large icons. Null for an
// empty list or an image larger than 256 x 256.
QByteArray icoFile(const QList<QImage>& images);

}  // namespace makeart
