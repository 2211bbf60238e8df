// Builds texts from raw code units, for lone surrogates and NULs that literals cannot hold.
#pragma once

#include <initializer_list>

#include "link/TextOps.h"

namespace zintra::testing {

inline Text Units(std::initializer_list<char16_t> units) {
    return Text(units);
}

}  // namespace zintra::testing
