#include "link/SafeFileName.h"

#include <algorithm>

#include "link/Utf8.h"

namespace zintra {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IsEscape(std::string_view text, std::size_t i) {
    return text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
           HexValue(text[i + 2]) >= 0;
}

// Bytes that no address holds as they are: what a browser escapes in a path, and the brackets,
// which only an IPv6 host may use.
bool NeedsEscape(unsigned char b) {
    if (b <= 0x20 || b >= 0x7F) {
        return true;
    }
    switch (b) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
        case '[':
        case ']':
            return true;
        default:
            return false;
    }
}

// Characters that may not stand in a saved file's name: the separators of paths, controls
// (C0, DEL, C1, the line and paragraph separators) and the marks that reverse the direction of
// text, with which a name could show an extension it does not have.
bool IsForbidden(char32_t cp) {
    return cp == U'/' || cp == U'\\' || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 ||
           cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
           cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

// What Windows refuses in a name besides the separators and the controls.
bool IsForbiddenOnWindows(char32_t cp) {
    switch (cp) {
        case U'<':
        case U'>':
        case U':':
        case U'"':
        case U'|':
        case U'?':
        case U'*':
            return true;
        default:
            return false;
    }
}

// Whether Windows takes the name for a device: the part before the first dot, spaces behind it
// dropped, in any case.
bool IsDeviceName(std::string_view name) {
    std::string stem(name.substr(0, std::min(name.find('.'), name.size())));
    stem.erase(std::min(stem.find_last_not_of(' ') + 1, stem.size()));
    for (char& c : stem) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$") {
        return true;
    }
    if (!stem.starts_with("COM") && !stem.starts_with("LPT")) {
        return false;
    }
    const std::string_view number = std::string_view(stem).substr(3);
    // A digit, or a superscript one, two or three (U+00B9, U+00B2, U+00B3), which Windows takes
    // for the digit.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// The length of the longest start of name, at most limit bytes, that ends between characters.
// name is valid UTF-8 here.
std::size_t CutBetweenCharacters(std::string_view name, std::size_t limit) {
    if (name.size() <= limit) {
        return name.size();
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

}  // namespace

std::string RequestAddress(const Text& mediaAddress) {
    const std::string bytes = WideToUtf8(mediaAddress);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '%' ? !IsEscape(bytes, i) : NeedsEscape(b)) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string_view LastPathSegment(std::string_view address) {
    std::size_t start = 0;
    if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos) {
        // Behind the authority, which ends where the path, the query or the fragment starts.
        start = address.find_first_of("/?#", scheme + 3);
        if (start == std::string_view::npos || address[start] != '/') {
            return {};
        }
    }
    const std::size_t end = std::min(address.find_first_of("?#", start), address.size());
    const std::string_view path = address.substr(start, end - start);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsEscape(text, i)) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// At most kMaxFileNameBytes: the extension stays, so that the file still opens with the right
// program; one too long to be an extension is cut with the rest.
void FitLength(std::string& name) {
    if (name.size() <= kMaxFileNameBytes) {
        return;
    }
    constexpr std::size_t kMaxExtensionBytes = 16;
    std::string extension;
    if (const std::size_t dot = name.rfind('.');
        dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes) {
        extension = name.substr(dot);
        name.erase(dot);
    }
    name.erase(CutBetweenCharacters(name, kMaxFileNameBytes - extension.size()));
    name += extension;
}

// Drops what stands at the end of name out of `what`.
void DropTrailing(std::string& name, const char* what) {
    const std::size_t last = name.find_last_not_of(what);
    name.erase(last == std::string::npos ? 0 : last + 1);
}

std::string SafeFileName(std::string_view bytes, FileNameRules rules) {
    const bool windows = rules == FileNameRules::kWindows;
    std::string name;
    name.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // An ill-formed part (bytes that are no character) stands for one character, as it
        // reads everywhere else.
        const Utf8Char c = DecodeUtf8(bytes, i);
        if (!c.wellFormed || IsForbidden(c.codePoint) ||
            (windows && IsForbiddenOnWindows(c.codePoint))) {
            name += '_';
        } else {
            name.append(bytes.substr(i, c.length));
        }
        i += c.length;
    }

    // No hidden file, and neither "." nor "..". A name that was only an extension (".mp3")
    // keeps it behind the usual name.
    const std::size_t first = name.find_first_not_of(". ");
    name.erase(0, first == std::string::npos ? name.size() : first);
    // Windows drops trailing dots as well as spaces: the name would not be the one asked for.
    const char* const trailing = windows ? ". " : " ";
    DropTrailing(name, trailing);
    if (name.empty()) {
        return kFallbackFileName;
    }
    if (first > 0 && name.find('.') == std::string::npos) {
        name = std::string(kFallbackStem) + '.' + name;
    }

    FitLength(name);
    if (windows) {
        // A cut may end the name in a dot or a space.
        DropTrailing(name, trailing);
        // Prefixed, it is no device's name whatever is cut from its end afterwards.
        if (IsDeviceName(name)) {
            name = '_' + name;
            FitLength(name);
            DropTrailing(name, trailing);
        }
    }

    // NAME.part is where a recording is written until it is whole, and NAME.part.meta (written
    // as NAME.part.meta.new first) what a later run needs to resume it where the folder keeps no
    // attributes; no recording may be named like another one's. Windows names are the same in
    // any case.
    for (const std::string_view reserved : {".part", ".part.meta", ".part.meta.new"}) {
        std::string end = name.substr(name.size() - std::min(name.size(), reserved.size()));
        if (windows) {
            for (char& c : end) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
        }
        if (end == reserved) {
            name[name.size() - reserved.size()] = '_';
            break;
        }
    }
    return name;
}

std::string RecordingFileName(std::string_view requestAddress, FileNameRules rules) {
    return SafeFileName(PercentDecode(LastPathSegment(requestAddress)), rules);
}

}  // namespace zintra
