// The text the address conversion works on: UTF-16 code units, as the address box holds them.
// Lengths and positions count code units; comparisons and searches are ordinal.
#pragma once

#include <string>

namespace zintra {

using Text = std::u16string;

}  // namespace zintra
