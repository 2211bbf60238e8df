// Bytes from outside the program (arguments, standard input, folder names) read as the UTF-8 they
// are meant to be, without trusting that they are.
#pragma once

#include <cstddef>
#include <string_view>

#include "link/TextOps.h"

namespace zintra {

// The code point whose UTF-8 starts at bytes[at], and how many bytes it takes; 0 when the byte
// there starts no well-formed sequence (a stray continuation byte, an overlong form, a surrogate,
// a sequence cut short, past U+10FFFF).
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& codePoint);

// The bytes as text; every byte that is not part of well-formed UTF-8 becomes U+FFFD.
Text TextFromUtf8(std::string_view bytes);

}  // namespace zintra
