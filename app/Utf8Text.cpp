/*
 * Decodes UTF-8 into UTF-16 in one pass, with a replacement character for what cannot be decoded.
 */
#include "app/Utf8Text.h"

#include <cstddef>

#include "link/Utf8.h"

namespace zintra {

Text TextFromUtf8(std::string_view bytes) {
    Text text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        // Most of an address is ASCII, which needs no decoding.
        if (const auto byte = static_cast<unsigned char>(bytes[at]); byte < 0x80) {
            text += static_cast<char16_t>(byte);
            ++at;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes, at, c);
        // Moving on by a single byte lets a valid character right after a bad byte still be read.
        if (length == 0) {
            text += u'\uFFFD';
            ++at;
            continue;
        }
        at += length;
        if (c >= 0x10000) {
            // For U+1F600 the rest is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten,
            // 0x200, give 0xDE00.
            c -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (c >> 10));
            text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
    }
    return text;
}

}  // namespace zintra
