/*
 * Makes text showable by decoding UTF-8 one character at a time and either copying its bytes or
 * appending a backslash code. The Text overload goes through UTF-8 and back, so both share one set
 * of rules.
 */
#include "link/EscapeText.h"

#include "link/Utf8.h"

namespace zintra {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool TurnsTextAround(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Takes digits from the highest down: 0x1B with two digits shifts by 4, then 0, giving 1 and B.
void AppendHex(std::string& out, char kind, char32_t value, int digits) {
    out += '\\';
    out += kind;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0xF];
    }
}

}  // namespace

// EscapeText tests these same ranges in its own branches, so a change here must be made there too.
bool IsEscaped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || TurnsTextAround(c);
}

std::string EscapeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, at);
        if (!c.wellFormed) {
            for (std::size_t i = at; i < at + c.length; ++i) {
                AppendHex(out, 'x', static_cast<unsigned char>(utf8[i]), 2);
            }
        } else if (c.codePoint < 0x20 || c.codePoint == 0x7F) {
            AppendHex(out, 'x', c.codePoint, 2);
        } else if ((c.codePoint >= 0x80 && c.codePoint <= 0x9F) || TurnsTextAround(c.codePoint)) {
            AppendHex(out, 'u', c.codePoint, 4);
        } else {
            out.append(utf8.substr(at, c.length));
        }
        // The loop ends only if the decoded length is at least 1, even for malformed bytes.
        at += c.length;
    }
    return out;
}

Text EscapeText(const Text& text) {
    // Escaped, the bytes are well-formed UTF-8, and come back as the same text.
    return Utf8ToWide(EscapeText(WideToUtf8(text)));
}

}  // namespace zintra
