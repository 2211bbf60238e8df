// The file name a saved recording gets, from the address the user gave: the pieces (request
// address, last segment, decoding, making safe) and the whole, on addresses meant to escape the
// folder, hide the file or confuse the terminal.
#include <gtest/gtest.h>

#include "link/AddressConversion.h"
#include "link/SafeFileName.h"

namespace zintra {
namespace {

TEST(RequestAddress, EscapesWhatCannotStandAndKeepsEveryEscape) {
    struct Case {
        Text address;
        std::string request;
    };
    const Case cases[] = {
        {u"http://h/vr/a.mp3", "http://h/vr/a.mp3"},
        {u"http://h/vr/a b.mp3", "http://h/vr/a%20b.mp3"},
        {u"http://h/vr/\uAC00.mp3", "http://h/vr/%EA%B0%80.mp3"},
        // Escapes stay as they are, in either case; a "%" that starts none is escaped itself.
        {u"http://h/vr/%2f%252F%41.mp3", "http://h/vr/%2f%252F%41.mp3"},
        {u"http://h/vr/%zz%4.mp3%", "http://h/vr/%25zz%254.mp3%25"},
        {u"http://h/vr/\"<>\\^`{|}[].mp3", "http://h/vr/%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D.mp3"},
        {u"http://h/vr/\u0007\u007F.mp3", "http://h/vr/%07%7F.mp3"},
        {u"http://h/vr/a?b#c", "http://h/vr/a?b#c"},
        {Text(u"http://h/vr/") + char16_t(0xD800) + u".mp3", "http://h/vr/%EF%BF%BD.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestAddress(c.address), c.request) << c.request;
    }
}

TEST(LastPathSegment, EndsBeforeQueryAndFragmentAndNeverTakesTheHost) {
    struct Case {
        std::string address;
        std::string segment;
    };
    const Case cases[] = {
        {"http://h/vr/dir/x.mp3", "x.mp3"},
        {"http://h/vr/dir/", ""},
        {"http://h/vrht", "vrht"},
        {"http://h/vr/a?b/c.mp3", "a"},
        {"http://h/vr/a#b/c.mp3", "a"},
        {"http://h?x/y.mp3", ""},
        {"http://h", ""},
        {"http://h/vrhttp://voice/voicereple/voice_linktag?vr=vrx.mp3", "voice_linktag"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastPathSegment(c.address), c.segment) << c.address;
    }
}

TEST(PercentDecode, DecodesOnceInEitherCase) {
    EXPECT_EQ(PercentDecode("a%2fb%2Fc"), "a/b/c");
    EXPECT_EQ(PercentDecode("%252F"), "%2F");
    EXPECT_EQ(PercentDecode("%EA%B0%80"), "\xEA\xB0\x80");
    EXPECT_EQ(PercentDecode("%zz%4%"), "%zz%4%");
    EXPECT_EQ(PercentDecode("%00"), std::string(1, '\0'));
}

TEST(SafeFileName, NoPathNoControlNoHiddenFile) {
    struct Case {
        std::string bytes;
        std::string name;
    };
    const Case cases[] = {
        {"voice7.mp3", "voice7.mp3"},
        {"../../x.mp3", "_.._x.mp3"},
        {"..\\x.mp3", "_x.mp3"},
        {"/etc/passwd", "_etc_passwd"},
        {".", "recording.mp3"},
        {"..", "recording.mp3"},
        {"", "recording.mp3"},
        {" . . ", "recording.mp3"},
        {".hidden.mp3", "hidden.mp3"},
        {".mp3", "recording.mp3"},
        {"...mp3", "recording.mp3"},
        {"a b .mp3 ", "a b .mp3"},
        {std::string("a\0b.mp3", 7), "a_b.mp3"},
        {"a\tb\nc\x1b\x7f.mp3", "a_b_c__.mp3"},
        {"a\xC2\x85"
         "b.mp3",
         "a_b.mp3"},  // C1 control (NEL)
        {"evil\xE2\x80\xAE"
         "3pm.exe",
         "evil_3pm.exe"},  // right-to-left override
        {"a\xE2\x80\xA8"
         "b",
         "a_b"},                          // line separator
        {"\xFF\xFE.mp3", "__.mp3"},       // no UTF-8
        {"\xC0\xAF.mp3", "__.mp3"},       // an overlong "/"
        {"\xED\xA0\x80.mp3", "___.mp3"},  // a surrogate
        {"\xEA\xB0", "_"},                // cut off: one character that never ended
        {"\xF0\x9F\x98.mp3", "_.mp3"},    // an emoji cut off
        {"\xEA\xB0\x80.mp3", "\xEA\xB0\x80.mp3"},
        {"x.part", "x_part"},
        {"x.mp3.part", "x.mp3_part"},
        {"x.mp3.part.meta", "x.mp3_part.meta"},
        {"x.mp3.part.meta.new", "x.mp3_part.meta.new"},
        {"x.meta", "x.meta"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeFileName(c.bytes, platform::kSystemFileNameRules), c.name) << c.bytes;
        // None of these meets a rule of Windows' own.
        EXPECT_EQ(SafeFileName(c.bytes, FileNameRules::kPosix), c.name) << c.bytes;
        EXPECT_EQ(SafeFileName(c.bytes, FileNameRules::kWindows), c.name) << c.bytes;
    }
}

TEST(SafeFileName, OnWindowsAlsoNoReservedCharacterTrailingDotOrDeviceName) {
    struct Case {
        std::string bytes;
        std::string posix;
        std::string windows;
    };
    const std::string spaces(300, ' ');
    const Case cases[] = {
        {"a<b>c:d\"e|f?g*h.mp3", "a<b>c:d\"e|f?g*h.mp3", "a_b_c_d_e_f_g_h.mp3"},
        {"?", "?", "_"},
        {"x.mp3.", "x.mp3.", "x.mp3"},
        {"x.mp3. . ", "x.mp3. .", "x.mp3"},
        {"x.part.", "x.part.", "x_part"},
        {"x.PART", "x.PART", "x_PART"},
        {"x.Part.Meta", "x.Part.Meta", "x_Part.Meta"},
        // Devices, in any case, with an extension or not, spaces before the dot or not.
        {"con", "con", "_con"},
        {"con.mp3", "con.mp3", "_con.mp3"},
        {"Lpt1.x.mp3", "Lpt1.x.mp3", "_Lpt1.x.mp3"},
        {"NUL .mp3", "NUL .mp3", "_NUL .mp3"},
        {"AUX.", "AUX.", "_AUX"},
        {"prn.txt", "prn.txt", "_prn.txt"},
        {"com0.mp3", "com0.mp3", "_com0.mp3"},
        {"COM9", "COM9", "_COM9"},
        {"com\xC2\xB9.mp3", "com\xC2\xB9.mp3", "_com\xC2\xB9.mp3"},  // superscript one
        {"LPT\xC2\xB3", "LPT\xC2\xB3", "_LPT\xC2\xB3"},              // superscript three
        {"CONOUT$.txt", "CONOUT$.txt", "_CONOUT$.txt"},
        {"nul.part", "nul_part", "_nul_part"},
        // Names that only begin like one.
        {"COM10.mp3", "COM10.mp3", "COM10.mp3"},
        {"console.mp3", "console.mp3", "console.mp3"},
        {"xcon.mp3", "xcon.mp3", "xcon.mp3"},
        {"com\xC2\xB4.mp3", "com\xC2\xB4.mp3", "com\xC2\xB4.mp3"},
        // A cut that leaves a device's name with spaces behind it, or a dot at the end.
        {"con" + spaces + "x.mp3", "con" + spaces.substr(0, 193) + ".mp3",
         "_con" + spaces.substr(0, 192) + ".mp3"},
        {std::string(199, 'a') + ".b" + std::string(100, 'c'), std::string(199, 'a') + ".",
         std::string(199, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeFileName(c.bytes, FileNameRules::kPosix), c.posix) << c.bytes;
        const std::string windows = SafeFileName(c.bytes, FileNameRules::kWindows);
        EXPECT_EQ(windows, c.windows) << c.bytes;
        EXPECT_LE(windows.size(), kMaxFileNameBytes);
        // Safe already: made safe again, it stays as it is.
        EXPECT_EQ(SafeFileName(windows, FileNameRules::kWindows), windows) << c.bytes;
    }
}

TEST(SafeFileName, LongNamesAreCutBetweenCharactersKeepingTheExtension) {
    const std::string syllable = "\xEA\xB0\x80";  // three bytes
    std::string hangul;
    for (int i = 0; i < 134; ++i) {
        hangul += syllable;
    }
    struct Case {
        std::string bytes;
        std::string name;
    };
    const Case cases[] = {
        // 196 bytes are left beside ".mp3": 65 syllables, the 66th does not fit whole.
        {hangul + ".mp3", hangul.substr(0, 195) + ".mp3"},
        {std::string(300, 'a') + ".mp3", std::string(196, 'a') + ".mp3"},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(196, 'a') + ".mp3", std::string(196, 'a') + ".mp3"},
        {std::string(197, 'a') + ".mp3", std::string(196, 'a') + ".mp3"},
        // Too long to be an extension: cut with the rest.
        {"a." + std::string(300, 'b'), "a." + std::string(198, 'b')},
        {"a" + hangul, "a" + hangul.substr(0, 198)},
    };
    for (const Case& c : cases) {
        const std::string name = SafeFileName(c.bytes, platform::kSystemFileNameRules);
        EXPECT_EQ(name, c.name) << c.bytes.size();
        EXPECT_LE(name.size(), kMaxFileNameBytes);
    }
}

TEST(RecordingFileName, FromTheMediaAddressOfALinkTagAddress) {
    struct Case {
        Text piece;  // after the link-tag prefix
        std::string name;
    };
    const Case cases[] = {
        {u"%2Fdir1%2Fvoice7.mp3", "voice7.mp3"},
        {u"%2Fdir1%2Fdir2%2Fx9.mp3&no=3", "x9.mp3"},
        {u"%2Fd%2F..%2f..%2fx.mp3", "_.._x.mp3"},
        {u"%2Fd%2F..%5Cx.mp3", "_x.mp3"},
        {u"%2Fd%2F%252F.mp3", "%2F.mp3"},
        {u"%2Fd%2F\uAC00 \uB098.mp3", "\xEA\xB0\x80 \xEB\x82\x98.mp3"},
        {u"%2Fd%2Fa%07b.mp3", "a_b.mp3"},
        {u"%2F%2F.mp3", "recording.mp3"},
        {u"%2Fdir1%2Fx9.MP3", "vrht"},
        {u"%2Fd%2F", "vrht"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordingFileName(RequestAddress(DeriveMediaAddress(LinkTagPrefix() + c.piece)),
                                    platform::kSystemFileNameRules),
                  c.name)
            << c.name;
    }
}

TEST(RecordingFileName, OnWindowsNoDeviceAndNoReservedCharacter) {
    struct Case {
        Text piece;  // after the link-tag prefix
        std::string posix;
        std::string windows;
    };
    const Case cases[] = {
        {u"%2Fd%2Fcon.mp3", "con.mp3", "_con.mp3"},
        {u"%2Fd%2Fa%3Ab*c|d.mp3", "a:b*c|d.mp3", "a_b_c_d.mp3"},
        {u"%2Fd%2FLPT1.mp3", "LPT1.mp3", "_LPT1.mp3"},
    };
    for (const Case& c : cases) {
        const std::string address = RequestAddress(DeriveMediaAddress(LinkTagPrefix() + c.piece));
        EXPECT_EQ(RecordingFileName(address, FileNameRules::kPosix), c.posix) << c.posix;
        EXPECT_EQ(RecordingFileName(address, FileNameRules::kWindows), c.windows) << c.posix;
        // The system's own rules: Windows' there, POSIX's elsewhere.
#ifdef _WIN32
        EXPECT_EQ(RecordingFileName(address, platform::kSystemFileNameRules), c.windows);
#else
        EXPECT_EQ(RecordingFileName(address, platform::kSystemFileNameRules), c.posix);
#endif
    }
}

}  // namespace
}  // namespace zintra
