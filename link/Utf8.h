// UTF-16 to UTF-8 for the page file, and back for the names of files shown to the user. What has
// no place in the other encoding (an unpaired surrogate, a byte that is not UTF-8) becomes U+FFFD
// rather than being dropped or passed on as an invalid sequence.
#pragma once

#include <string>
#include <string_view>

#include "link/TextOps.h"

namespace zintra {

std::string WideToUtf8(const Text& text);

// Each ill-formed part (the longest start of a sequence that could still have been valid, or a
// lone byte) becomes one U+FFFD, as Unicode recommends.
Text Utf8ToWide(std::string_view bytes);

}  // namespace zintra
