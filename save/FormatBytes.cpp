#include "save/FormatBytes.h"

#include <cstdio>

namespace zintra {

std::string FormatBytes(std::int64_t bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes);
    int unit = -1;
    // Up a unit also where the figure would round to 1024 of this one ("1024 KiB").
    while ((value >= 1024 || (unit >= 0 && value >= 1023.5)) && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[48];
    std::snprintf(text, sizeof text, value < 99.95 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text;
}

}  // namespace zintra
