// Sizes of recordings as people read them, in progress lines and messages.
#pragma once

#include <cstdint>
#include <string>

namespace zintra {

// "4.5 MiB", "812 KiB", "17 B": binary units (1 KiB = 1024 B), as --max-size counts them, one
// decimal below a hundred.
std::string FormatBytes(std::int64_t bytes);

}  // namespace zintra
