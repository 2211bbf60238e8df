#include "link/AddressConversion.h"

#include <algorithm>
#include <string_view>

#include "link/LinkSettings.h"

namespace zintra {

const Text& LinkTagPrefix() {
    static const Text prefix =
        Text(u"http://") + settings::kLinkTagHost + u"/voicereple/voice_linktag?vr=vr";
    return prefix;
}

const Text& MediaBase() {
    static const Text base = Text(u"http://") + settings::kMediaHost + u"/vr";
    return base;
}

AddressKind ClassifyAddress(const Text& address) {
    if (address.empty()) {
        return AddressKind::Empty;
    }
    // Left(address, length of the prefix) compared exactly with the prefix.
    return address.starts_with(LinkTagPrefix()) ? AddressKind::LinkTag : AddressKind::NotLinkTag;
}

namespace {

constexpr std::u16string_view kSlashMarker = u"%2F";

// The media host is a host name (the build refuses anything else), so the media base holds no
// "%": no "%2F" can start inside it, nor run from it into the text that follows it.
constexpr bool HoldsNoPercent(std::u16string_view text) {
    return text.find(u'%') == std::u16string_view::npos;
}
static_assert(HoldsNoPercent(settings::kMediaHost), "the media host must be a plain host name");

// Appends text with every "%2F" turned into "/", taken left to right without overlap, as
// Replace takes them; runs between markers are copied whole.
void AppendWithSlashes(Text& out, std::u16string_view text) {
    std::size_t done = 0;
    for (std::size_t at = text.find(kSlashMarker); at != std::u16string_view::npos;
         at = text.find(kSlashMarker, done)) {
        out.append(text.substr(done, at - done));
        out += u'/';
        done = at + kSlashMarker.size();
    }
    out.append(text.substr(done));
}

bool IsEncoded(char16_t c) {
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

void AppendEncoded(Text& out, std::u16string_view value) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::size_t done = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        if (IsEncoded(c)) {
            out.append(value.substr(done, i - done));
            out += u'%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            done = i + 1;
        }
    }
    out.append(value.substr(done));
}

}  // namespace

// The recording's path follows the prefix percent-encoded: the media address is the media base,
// then the text from the first "%2F" through the first "mp3", with every "%2F" turned into "/".
// Written out, that is: k = Find("mp3") + 3; s = Left(text, k); e = Find(s, "%2F");
// tail = Right(s, k - e); Insert the media base in front; Replace "%2F" by "/". The odd results
// for texts without those markers (a bare "ht", or the prefix kept whole) are what the tool has
// always produced, so they stay. It is done here in one pass over the part that is kept, so that
// a long pasted text costs no more than reading it.
Text DeriveMediaAddress(const Text& address) {
    const std::u16string_view text(address);
    const std::size_t mp3 = text.find(u"mp3");
    // Left(text, k) with k = position + 3, or 2 when there is none; Left takes at most the text.
    const std::size_t keep = std::min(mp3 == std::u16string_view::npos ? 2 : mp3 + 3, text.size());
    const std::u16string_view cut = text.substr(0, keep);
    // Right(s, k - e) with e the first "%2F" in s: the cut from that marker on, or (with none,
    // when k - (-1) runs past the cut) the whole cut.
    const std::size_t slash = cut.find(kSlashMarker);
    const std::u16string_view tail = slash == std::u16string_view::npos ? cut : cut.substr(slash);

    const Text& base = MediaBase();
    Text media;
    media.reserve(base.size() + tail.size());
    media = base;
    AppendWithSlashes(media, tail);
    return media;
}

Text EncodeAttributeValue(const Text& value) {
    Text out;
    out.reserve(value.size());
    AppendEncoded(out, value);
    return out;
}

Text ComposeLinkText(const Text& mediaAddress) {
    const std::u16string_view head(kLinkTextHead);
    const std::u16string_view tail(kLinkTextTail);
    Text link;
    link.reserve(head.size() + mediaAddress.size() + tail.size());
    link.append(head);
    AppendEncoded(link, mediaAddress);
    link.append(tail);
    return link;
}

}  // namespace zintra
