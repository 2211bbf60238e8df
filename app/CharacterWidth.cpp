/*
 * Finds whether a character is wide by binary search in a table of ranges included at build time.
 */
#include "app/CharacterWidth.h"

#include <algorithm>
#include <iterator>

namespace zintra {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// In order, none touching the next.
constexpr Range kWide[] = {
#include "app/WideCharacters.inc"
};

}  // namespace

bool IsWide(char32_t c) {
    const auto after =
        std::upper_bound(std::begin(kWide), std::end(kWide), c,
                         [](char32_t value, const Range& r) { return value < r.first; });
    // Only the last range starting at or before c can hold it.
    return after != std::begin(kWide) && c <= std::prev(after)->last;
}

}  // namespace zintra
