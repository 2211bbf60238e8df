// Sizes of recordings as people read them.
#pragma once

#include <QString>

namespace zintra {

// "4.5 MB", "812 KB", "17 B": decimal units, one decimal below a hundred.
QString FormatBytes(qint64 bytes);

}  // namespace zintra
