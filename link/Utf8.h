// UTF-16 to UTF-8 for the page file. An unpaired surrogate becomes U+FFFD rather than being
// dropped or written as an invalid sequence.
#pragma once

#include <string>

#include "link/TextOps.h"

namespace zintra {

std::string WideToUtf8(const Text& text);

}  // namespace zintra
