// Sizes of recordings as people read them, in progress lines and messages.
#pragma once

#include <cstdint>
#include <string>

namespace zintra {

// "4.5 MB", "812 KB", "17 B": decimal units, one decimal below a hundred.
std::string FormatBytes(std::int64_t bytes);

}  // namespace zintra
