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

// The code point whose UTF-8 starts at bytes[at], and how many bytes it takes; 0 when the byte
// there starts no well-formed sequence (a stray continuation byte, an overlong form, a surrogate,
// a sequence cut short, past U+10FFFF).
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& codePoint);

}  // namespace zintra
