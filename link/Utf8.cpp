#include "link/Utf8.h"

namespace zintra {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void Append(std::string& out, char32_t cp) {
    auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::string WideToUtf8(const Text& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            Append(out,
                   0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            Append(out, kReplacement);
        } else {
            Append(out, u);
        }
    }
    return out;
}

Utf8Char DecodeUtf8(std::string_view bytes, std::size_t at) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    // How many bytes follow the lead, and the range of the first of them: the range rules out
    // overlong forms, surrogates and code points past U+10FFFF at the byte where they show.
    std::size_t more = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {kReplacement, 1, false};
    }
    char32_t codePoint = lead & (0x3Fu >> more);
    std::size_t taken = 1;
    for (; taken <= more; ++taken, low = 0x80, high = 0xBF) {
        if (at + taken >= bytes.size() || byte(at + taken) < low || byte(at + taken) > high) {
            return {kReplacement, taken, false};
        }
        codePoint = (codePoint << 6) | (byte(at + taken) & 0x3Fu);
    }
    return {codePoint, taken, true};
}

Text Utf8ToWide(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Char c = DecodeUtf8(bytes, at);
        at += c.length;
        if (c.codePoint < 0x10000) {
            out += static_cast<char16_t>(c.codePoint);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c.codePoint - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c.codePoint - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace zintra
