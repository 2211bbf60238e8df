// libFuzzer target over the address conversion: classification, media address, attribute
// encoding, link text and the UTF-8 of the page; and the request address and file name of a
// saved recording. The input bytes are UTF-16 code units, two bytes
// each (low byte first), after one leading byte whose lowest bit puts the link-tag prefix in
// front, so that link-tag texts are reached from the start instead of by guessing 55 units.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "CStringOps.h"
#include "link/AddressConversion.h"
#include "link/SafeFileName.h"
#include "link/Utf8.h"

namespace {

using zintra::Text;

[[noreturn]] void Fail(const char* property) {
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

#define EXPECT_PROPERTY(condition) \
    do {                           \
        if (!(condition)) {        \
            Fail(#condition);      \
        }                          \
    } while (false)

bool IsEncodedCharacter(char16_t c) {
    switch (c) {
        case u'\t':
        case u'\n':
        case u'\f':
        case u'\r':
        case u' ':
        case u'"':
        case u'\'':
        case u'<':
        case u'=':
        case u'>':
        case u'`':
            return true;
        default:
            return false;
    }
}

bool Contains(const Text& text, const Text& piece) {
    return text.find(piece) != Text::npos;
}

// Decodes strictly (no overlong forms, no surrogates, nothing past U+10FFFF, no cut-off
// sequences) back to UTF-16; nothing when the bytes are not valid UTF-8.
std::optional<Text> DecodeUtf8(const std::string& bytes) {
    Text out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < length) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

// The text with every surrogate that is not half of a pair replaced by U+FFFD.
Text WithLoneSurrogatesReplaced(const Text& text) {
    Text out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        const bool low = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            out[i] = 0xFFFD;
        }
    }
    return out;
}

void CheckUtf8(const Text& text) {
    const std::optional<Text> decoded = DecodeUtf8(zintra::WideToUtf8(text));
    EXPECT_PROPERTY(decoded.has_value());
    EXPECT_PROPERTY(*decoded == WithLoneSurrogatesReplaced(text));
}

void CheckEncoding(const Text& text) {
    const Text encoded = zintra::EncodeAttributeValue(text);
    std::size_t special = 0;
    for (const char16_t c : text) {
        special += IsEncodedCharacter(c) ? 1 : 0;
    }
    for (const char16_t c : encoded) {
        EXPECT_PROPERTY(!IsEncodedCharacter(c));
    }
    EXPECT_PROPERTY(encoded.size() == text.size() + 2 * special);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Printable ASCII only, no space, and every "%" starting an escape.
void CheckRequestAddress(const std::string& request) {
    for (std::size_t i = 0; i < request.size(); ++i) {
        const auto b = static_cast<unsigned char>(request[i]);
        EXPECT_PROPERTY(b > 0x20 && b < 0x7F);
        if (b == '%') {
            EXPECT_PROPERTY(i + 2 < request.size() && IsHexDigit(request[i + 1]) &&
                            IsHexDigit(request[i + 2]));
        }
    }
}

// A name that stays in its folder, is seen, and shows no control characters.
void CheckFileName(const std::string& name) {
    EXPECT_PROPERTY(!name.empty() && name.size() <= zintra::kMaxFileNameBytes);
    EXPECT_PROPERTY(name != "." && name != ".." && name.front() != '.');
    EXPECT_PROPERTY(name.find_first_of("/\\") == std::string::npos);
    EXPECT_PROPERTY(!name.ends_with(".part"));
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        EXPECT_PROPERTY(b >= 0x20 && b != 0x7F);
    }
    const std::optional<Text> decoded = DecodeUtf8(name);
    EXPECT_PROPERTY(decoded.has_value());
    for (const char16_t u : *decoded) {
        EXPECT_PROPERTY(!(u >= 0x80 && u <= 0x9F) && !(u >= 0x202A && u <= 0x202E));
    }
}

// The media address by the text operations' own steps, against which the one-pass derivation is
// held.
Text MediaAddressByTheSteps(const Text& text) {
    using zintra::Count;
    const Count k = zintra::Find(text, u"mp3") + 3;
    const Text s = zintra::Left(text, k);
    const Count e = zintra::Find(s, u"%2F");
    Text media = zintra::Right(s, k - e);
    zintra::Insert(media, 0, zintra::MediaBase());
    zintra::Replace(media, u"%2F", u"/");
    return media;
}

void CheckAddress(const Text& text) {
    const zintra::AddressKind kind = zintra::ClassifyAddress(text);
    const Text& prefix = zintra::LinkTagPrefix();
    EXPECT_PROPERTY((kind == zintra::AddressKind::Empty) == text.empty());
    EXPECT_PROPERTY((kind == zintra::AddressKind::LinkTag) == text.starts_with(prefix));
    CheckEncoding(text);
    CheckUtf8(text);
    CheckFileName(zintra::SafeFileName(zintra::PercentDecode(zintra::WideToUtf8(text)),
                                       platform::kSystemFileNameRules));
    if (kind != zintra::AddressKind::LinkTag) {
        return;
    }

    const Text media = zintra::DeriveMediaAddress(text);
    EXPECT_PROPERTY(media == MediaAddressByTheSteps(text));
    EXPECT_PROPERTY(zintra::LinkTextForAddress(text) == zintra::ComposeLinkText(media));
    EXPECT_PROPERTY(media.starts_with(zintra::MediaBase()));
    EXPECT_PROPERTY(!Contains(media, u"%2F"));
    if (Contains(text, u"mp3")) {
        EXPECT_PROPERTY(media.ends_with(u"mp3"));
        EXPECT_PROPERTY(media.size() <= zintra::MediaBase().size() + text.find(u"mp3") + 3);
    } else {
        EXPECT_PROPERTY(media == zintra::MediaBase() + u"ht");
    }

    const Text encoded = zintra::EncodeAttributeValue(media);
    const Text link = zintra::ComposeLinkText(media);
    EXPECT_PROPERTY(link == Text(u"<a href=") + encoded +
                                u">Please save it by clicked right mouse button.</a>");
    CheckEncoding(media);
    CheckUtf8(link);
    CheckRequestAddress(zintra::RequestAddress(media));
    CheckFileName(
        zintra::RecordingFileName(zintra::RequestAddress(media), platform::kSystemFileNameRules));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Text text;
    if (size > 0) {
        if ((data[0] & 1) != 0) {
            text = zintra::LinkTagPrefix();
        }
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        }
    }
    CheckAddress(text);
    return 0;
}
