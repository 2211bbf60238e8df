#include "link/AddressConversion.h"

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
    const Text& prefix = LinkTagPrefix();
    return Left(address, Length(prefix)) == prefix ? AddressKind::LinkTag : AddressKind::NotLinkTag;
}

Text DeriveMediaAddress(const Text& address) {
    // The recording's path follows the prefix percent-encoded: cut from the first "%2F" through
    // the first "mp3". The odd results for texts without those markers (a bare "ht", or the
    // prefix kept whole) are what the tool has always produced, so they stay.
    const Count end = Find(address, u"mp3") + 3;
    Text cut = Left(address, end);
    const Count start = Find(cut, u"%2F");
    Text media = Right(cut, end - start);
    Insert(media, 0, MediaBase());
    Replace(media, u"%2F", u"/");
    return media;
}

Text EncodeAttributeValue(const Text& value) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    Text out;
    out.reserve(value.size());
    for (const char16_t c : value) {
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
                out += u'%';
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
                break;
            default:
                out += c;
        }
    }
    return out;
}

Text ComposeLinkText(const Text& mediaAddress) {
    return kLinkTextHead + EncodeAttributeValue(mediaAddress) + kLinkTextTail;
}

}  // namespace zintra
