#include "link/AddressConversion.h"

#include <algorithm>
#include <array>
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

// What a code unit asks of the link text: nothing (copied as it is), percent-encoding (it cannot
// stand in an unquoted attribute value), or a look at what follows (a "%" may start "%2F").
enum class Unit : unsigned char { Plain, Encoded, Percent };

constexpr auto kUnits = [] {
    std::array<Unit, 128> units{};
    for (const char16_t c : std::u16string_view(u"\t\n\f\r \"'<=>`")) {
        units[c] = Unit::Encoded;
    }
    units[u'%'] = Unit::Percent;
    return units;
}();

Unit UnitOf(char16_t c) {
    return c < kUnits.size() ? kUnits[c] : Unit::Plain;
}

void AppendPercentEncoded(Text& out, char16_t c) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += u'%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

// Appends text with what cannot stand in the attribute value percent-encoded, and, when
// `withSlashes`, every "%2F" turned into "/" first, taken left to right without overlap as
// Replace takes them ("/" itself needs no encoding, and a "%" is never encoded, so doing both in
// one pass gives what doing them one after the other gives). Runs of plain code units are copied
// whole.
void AppendEncoded(Text& out, std::u16string_view text, bool withSlashes = false) {
    std::size_t done = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const Unit unit = UnitOf(text[i]);
        if (unit == Unit::Plain) {
            ++i;
            continue;
        }
        if (unit == Unit::Percent) {
            if (!withSlashes || text.substr(i, kSlashMarker.size()) != kSlashMarker) {
                ++i;
                continue;
            }
            out.append(text.substr(done, i - done));
            out += u'/';
            i += kSlashMarker.size();
        } else {
            out.append(text.substr(done, i - done));
            AppendPercentEncoded(out, text[i]);
            ++i;
        }
        done = i;
    }
    out.append(text.substr(done));
}

// The part of the address that the media address keeps after the media base. The recording's path
// follows the prefix percent-encoded: the media address is the media base, then the text from the
// first "%2F" through the first "mp3", with every "%2F" turned into "/". Written out, that is: k =
// Find("mp3") + 3; s = Left(text, k); e = Find(s, "%2F"); tail = Right(s, k - e); Insert the media
// base in front; Replace "%2F" by "/". The odd results for texts without those markers (a bare
// "ht", or the prefix kept whole) are what the tool has always produced, so they stay.
std::u16string_view KeptTail(std::u16string_view text) {
    const std::size_t mp3 = text.find(u"mp3");
    // Left(text, k) with k = position + 3, or 2 when there is none; Left takes at most the text.
    const std::size_t keep = std::min(mp3 == std::u16string_view::npos ? 2 : mp3 + 3, text.size());
    const std::u16string_view cut = text.substr(0, keep);
    // Right(s, k - e) with e the first "%2F" in s: the cut from that marker on, or (with none,
    // when k - (-1) runs past the cut) the whole cut.
    const std::size_t slash = cut.find(kSlashMarker);
    return slash == std::u16string_view::npos ? cut : cut.substr(slash);
}

}  // namespace

// In one pass over the part that is kept, so that a long pasted text costs no more than reading
// it.
Text DeriveMediaAddress(const Text& address) {
    const std::u16string_view tail = KeptTail(address);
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
    AppendEncoded(link, std::u16string_view(mediaAddress));
    link.append(tail);
    return link;
}

// One string, sized for the usual case of nothing to encode, and one pass over the kept text:
// a press with a long pasted text neither copies it twice nor holds two copies at once.
Text LinkTextForAddress(const Text& address) {
    const std::u16string_view head(kLinkTextHead);
    const std::u16string_view tail(kLinkTextTail);
    const std::u16string_view kept = KeptTail(address);
    const Text& base = MediaBase();
    Text link;
    link.reserve(head.size() + base.size() + kept.size() + tail.size());
    link.append(head);
    AppendEncoded(link, base);
    AppendEncoded(link, kept, true);
    link.append(tail);
    return link;
}

}  // namespace zintra
