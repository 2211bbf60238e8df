// The program's one UTF-8 codec: UTF-16 to UTF-8 for the page file and the terminal, and back for
// what comes in as bytes (arguments, address lists, file names, the system's reasons). What has no
// place in the other encoding (an unpaired surrogate, bytes that are not UTF-8) becomes U+FFFD
// rather than being dropped or passed on as an invalid sequence, by one rule everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "link/TextOps.h"

namespace zintra {

std::string WideToUtf8(const Text& text);

// One character read from UTF-8.
struct Utf8Char {
    char32_t codePoint = 0;  // U+FFFD for an ill-formed part
    std::size_t length = 0;  // the bytes it takes, at least one
    bool wellFormed = false;
};

// The character whose UTF-8 starts at bytes[at] (at < bytes.size()). Where no well-formed
// sequence starts there, the ill-formed part is the longest start of a sequence that could still
// have been valid (E2 82 before a byte that does not continue it, F0 9F 98 at the end), or the
// one byte when none could start there (a stray continuation byte, C0, C1, F5 to FF, and the
// lead of an overlong form, a surrogate or a code point past U+10FFFF, whose next byte is out of
// its range): it reads as one U+FFFD. So C0 80 is two, ED A0 80 three, F4 90 80 80 four; this is
// Unicode's "maximal subpart" practice, the one web browsers decode by.
Utf8Char DecodeUtf8(std::string_view bytes, std::size_t at);

// The text of UTF-8 bytes, one U+FFFD for each ill-formed part, as DecodeUtf8 reads them.
Text Utf8ToWide(std::string_view bytes);

}  // namespace zintra
