// Classification, media address and link text of link-tag addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CStringOps.h"
#include "TextUnits.h"
#include "link/AddressConversion.h"

namespace zintra {
namespace {

using testing::Units;

const Text kPrefix = u"http://voice.example.com/voicereple/voice_linktag?vr=vr";
const Text kBase = u"http://media.example.com/vr";

TEST(AddressConversion, PrefixAndBaseComeFromTheBuildSettings) {
    // The default hosts; a build with other hosts changes these on purpose.
    EXPECT_EQ(LinkTagPrefix(), kPrefix);
    EXPECT_EQ(Length(LinkTagPrefix()), 55);
    EXPECT_EQ(MediaBase(), kBase);
}

TEST(AddressConversion, Classification) {
    struct Case {
        Text text;
        AddressKind kind;
    };
    const Case cases[] = {
        {u"", AddressKind::Empty},
        {u" ", AddressKind::NotLinkTag},
        {u"   ", AddressKind::NotLinkTag},
        {u"\n", AddressKind::NotLinkTag},
        {u" " + kPrefix + u"%2Fa.mp3", AddressKind::NotLinkTag},
        {u"HTTP://voice.example.com/voicereple/voice_linktag?vr=vr%2Fa.mp3",
         AddressKind::NotLinkTag},
        {u"https://voice.example.com/voicereple/voice_linktag?vr=vr%2Fa.mp3",
         AddressKind::NotLinkTag},
        {Left(kPrefix, 54), AddressKind::NotLinkTag},
        {u"http", AddressKind::NotLinkTag},
        {u"http://media.example.com/vr/dir1/voice7.mp3", AddressKind::NotLinkTag},
        {kPrefix, AddressKind::LinkTag},
        {kPrefix + u"anything at all " + Units({0, 0xD800}), AddressKind::LinkTag},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyAddress(c.text), c.kind) << Length(c.text);
    }
}

TEST(AddressConversion, MediaAddressOfWorkedExamples) {
    struct Case {
        Text piece;     // after the link-tag prefix
        Text expected;  // the whole media address
    };
    const Case cases[] = {
        {u"%2Fdir1%2Fvoice7.mp3", kBase + u"/dir1/voice7.mp3"},
        {u"%2Fdir1%2Fdir2%2Fx9.mp3&no=3", kBase + u"/dir1/dir2/x9.mp3"},
        {u"%2Fmp3box%2Fa.mp3", kBase + u"/mp3"},
        {u"%2F%2F.mp3", kBase + u"//.mp3"},
        {u"%2F%252F.mp3", kBase + u"/%252F.mp3"},
        {u"%2Fdir1%2Fx9.MP3", kBase + u"ht"},
        {u"", kBase + u"ht"},
        {u"x.mp3%2Fy", kBase + kPrefix + u"x.mp3"},
        {u"%2fdir1%2fx9.mp3", kBase + kPrefix + u"%2fdir1%2fx9.mp3"},
        // Whatever follows the first "mp3" never reaches the address.
        {u"%2Fa.mp3 #frag?x=%2F", kBase + u"/a.mp3"},
        {u"%2Fa b.mp3", kBase + u"/a b.mp3"},
        {u"%2Fa&b.mp3", kBase + u"/a&b.mp3"},
        {u"%2F\uAC00.mp3", kBase + u"/\uAC00.mp3"},
        {u"%2Fmp", kBase + u"ht"},
        {u"mp3", kBase + kPrefix + u"mp3"},
    };
    for (const Case& c : cases) {
        const Text address = kPrefix + c.piece;
        ASSERT_EQ(ClassifyAddress(address), AddressKind::LinkTag);
        EXPECT_EQ(DeriveMediaAddress(address), c.expected) << Length(c.piece);
    }
}

TEST(AddressConversion, CutEndsInsideAPrefixWhoseHostHoldsMp3) {
    // Derivation does not care where the first "mp3" is, even inside the host name.
    const Text address = u"http://mp3.example/voicereple/voice_linktag?vr=vr%2Fa.mp3";
    EXPECT_EQ(DeriveMediaAddress(address), kBase + u"http://mp3");
    // A "%2F" inside the media base is turned into "/" as well: the replacement runs over it.
    EXPECT_EQ(DeriveMediaAddress(kPrefix + u"%2F.mp3"), kBase + u"/.mp3");
}

// The media address as the text operations' own steps give it: k = Find("mp3") + 3,
// s = Left(text, k), e = Find(s, "%2F"), Right(s, k - e), the media base inserted in front, every
// "%2F" replaced by "/".
Text MediaAddressByTheSteps(const Text& text) {
    const Count k = Find(text, u"mp3") + 3;
    const Text s = Left(text, k);
    const Count e = Find(s, u"%2F");
    Text media = Right(s, k - e);
    Insert(media, 0, MediaBase());
    Replace(media, u"%2F", u"/");
    return media;
}

TEST(AddressConversion, MediaAddressFollowsTheStepsOnEveryMixOfMarkers) {
    // Every text of up to four pieces, each a marker, a part or a near miss of one, with and
    // without the prefix in front: the one-pass derivation gives what the steps give, and the
    // press's link text, made in one pass as well, what encoding the steps' result gives.
    const Text pieces[] = {u"%2F", u"%2f", u"mp3", u"MP3", u"m", u"p3",
                           u"%2",  u"F",   u"x",   u" ",   u"<%"};
    std::vector<Text> texts = {Text()};
    for (int length = 0; length < 4; ++length) {
        const std::size_t shorter = texts.size();
        for (std::size_t i = 0; i < shorter; ++i) {
            for (const Text& piece : pieces) {
                texts.push_back(texts[i] + piece);
            }
        }
    }
    for (const Text& body : texts) {
        for (const Text& text : {body, kPrefix + body}) {
            const Text steps = MediaAddressByTheSteps(text);
            ASSERT_EQ(DeriveMediaAddress(text), steps) << std::string(text.begin(), text.end());
            ASSERT_EQ(LinkTextForAddress(text), ComposeLinkText(steps))
                << std::string(text.begin(), text.end());
        }
    }
}

TEST(AddressConversion, AttributeEncoding) {
    EXPECT_EQ(EncodeAttributeValue(u"\t\n\f\r \"'<=>`"), u"%09%0A%0C%0D%20%22%27%3C%3D%3E%60");
    // Everything else passes: "%", "&", "/", non-ASCII, other control characters, surrogates.
    const Text kept = u"%&/?#;:\u000B\u007F\uAC00" + Units({0, 0xD83C, 0xDFB5, 0xDC00});
    EXPECT_EQ(EncodeAttributeValue(kept), kept);
    EXPECT_EQ(EncodeAttributeValue(u"a b"), u"a%20b");
    EXPECT_EQ(EncodeAttributeValue(u""), u"");
}

TEST(AddressConversion, LinkText) {
    const Text media = kBase + u"/dir1/voice7.mp3";
    const Text link = ComposeLinkText(media);
    EXPECT_EQ(link, u"<a href=" + media + u">Please save it by clicked right mouse button.</a>");
    EXPECT_EQ(Length(link), 58 + Length(media));
    EXPECT_EQ(Length(Text(kLinkTextHead)), 8);
    EXPECT_EQ(Length(Text(kLinkTextTail)), 50);
    EXPECT_EQ(ComposeLinkText(u"http://h/a b&c"),
              u"<a href=http://h/a%20b&c>Please save it by clicked right mouse button.</a>");
    EXPECT_EQ(ComposeLinkText(u"x>y"),
              u"<a href=x%3Ey>Please save it by clicked right mouse button.</a>");
}

}  // namespace
}  // namespace zintra
