// Turns the address of a voice-reply link-tag page into the direct address of its MP3 recording
// and into the one-line link that the page file holds. Pure text work on UTF-16 code units.
#pragma once

#include "link/TextOps.h"

namespace zintra {

enum class AddressKind { Empty, NotLinkTag, LinkTag };

// "http://" + link-tag host + "/voicereple/voice_linktag?vr=vr"
const Text& LinkTagPrefix();
// "http://" + media host + "/vr"
const Text& MediaBase();

AddressKind ClassifyAddress(const Text& address);

// Defined for every text that ClassifyAddress calls LinkTag; never fails.
Text DeriveMediaAddress(const Text& address);

// Percent-encodes the characters that cannot stand in an unquoted HTML attribute value.
Text EncodeAttributeValue(const Text& value);

// "<a href=" + encoded media address + ">Please save it by clicked right mouse button.</a>"
Text ComposeLinkText(const Text& mediaAddress);

// ComposeLinkText(DeriveMediaAddress(address)), made in one pass over the kept part of the
// address straight into the one string it returns: what a press writes into the page.
Text LinkTextForAddress(const Text& address);

inline constexpr char16_t kLinkTextHead[] = u"<a href=";
inline constexpr char16_t kLinkTextTail[] = u">Please save it by clicked right mouse button.</a>";

}  // namespace zintra
