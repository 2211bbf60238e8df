// The program's one UTF-8 codec: the bytes the page file holds for a link text, the text read from
// bytes (arguments, address lists, file names), and the one character read at a place, with one
// U+FFFD for each ill-formed part wherever bytes are decoded.
#include <gtest/gtest.h>

#include "TextUnits.h"
#include "link/Utf8.h"

namespace zintra {
namespace {

using testing::Units;

TEST(Utf8, EncodesEveryRangeAndReplacesLoneSurrogates) {
    struct Case {
        Text text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"", ""},
        {u"<a href=x>", "<a href=x>"},
        {u"\u007F\u0080", "\x7F\xC2\x80"},
        {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {u"\uAC00", "\xEA\xB0\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {Units({0xD83C, 0xDFB5}), "\xF0\x9F\x8E\xB5"},  // a pair: one code point
        {Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
        {Units({u'a', 0xD800, u'b'}),
         "a\xEF\xBF\xBD"
         "b"},  // high alone
        {Units({u'a', 0xDC00, u'b'}),
         "a\xEF\xBF\xBD"
         "b"},                                                  // low alone
        {Units({0xDC00, 0xD800}), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // wrong order
        {Units({0xD800}), "\xEF\xBF\xBD"},                      // high at the end
        {Units({0xD800, 0xD83C, 0xDFB5}), "\xEF\xBF\xBD\xF0\x9F\x8E\xB5"},
        {Text(1, u'\0'), std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToUtf8(c.text), c.bytes) << c.text.size();
    }
}

// A file's name is bytes, UTF-8 as a rule but not always; what is not UTF-8 is shown as U+FFFD,
// one for each ill-formed part.
TEST(Utf8, DecodesNamesAndReplacesWhatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        Text text;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "/home/a b", u"/home/a b"},
        {"two, three and four bytes", "\xC2\x80\xEA\xB0\x80\xF0\x9F\x8E\xB5",
         Units({0x80, 0xAC00, 0xD83C, 0xDFB5})},
        {"highest code point", "\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})},
        {"a stray byte", "dir\xFF", u"dir\uFFFD"},
        {"a stray byte between",
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"a lone continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"cut short at the end", "a\xEA\xB0", u"a\uFFFD"},
        {"cut short by ASCII", "\xEA\xB0x", u"\uFFFDx"},
        {"overlong", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"NUL", std::string(1, '\0'), Text(1, u'\0')},
        // One U+FFFD for each maximal ill-formed part, never one for each of its bytes.
        {"three bytes cut short", "\xE2\x82", u"\uFFFD"},
        {"three bytes cut short by ASCII", "\xE2\x80z", u"\uFFFDz"},
        {"four bytes cut short", "\xF0\x9F\x98", u"\uFFFD"},
        {"four bytes cut short twice", "\xF0\x9F\x98\xF0\x9F\x98!", u"\uFFFD\uFFFD!"},
        {"cut short before a whole one", "\xF0\x9F\x98\xF0\x9F\x98\x80",
         Units({0xFFFD, 0xD83D, 0xDE00})},
        {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"leads that start nothing", "\xC1\xBF\xF5\x80\xFE", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a continuation too many", "\xC3\xA9\xA9", u"\u00E9\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToWide(c.bytes), c.text);
    }
    // Whatever is well formed comes back as it went.
    const Text every = Units({u'a', 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xD800, 0xDC00});
    EXPECT_EQ(Utf8ToWide(WideToUtf8(every)), every);
}

// One character at a place: what every reader of UTF-8 in the program steps with (the escaper,
// the terminal's address lines, the progress lines' widths), so that they all cut the same bytes
// into the same characters.
TEST(Utf8, DecodesOneCharacterOrOneIllFormedPart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t at;
        char32_t codePoint;
        std::size_t length;
        bool wellFormed;
    };
    const Case cases[] = {
        {"ASCII", "ab", 1, U'b', 1, true},
        {"NUL", std::string(1, '\0'), 0, 0, 1, true},
        {"two bytes", "\xC2\x80", 0, 0x80, 2, true},
        {"three bytes", "x\xEA\xB0\x80", 1, 0xAC00, 3, true},
        {"highest before the surrogates", "\xED\x9F\xBF", 0, 0xD7FF, 3, true},
        {"four bytes", "\xF0\x9F\x98\x80", 0, 0x1F600, 4, true},
        {"highest code point", "\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, true},
        {"E2 82 at the end", "\xE2\x82", 0, 0xFFFD, 2, false},
        {"E2 82 before ASCII", "\xE2\x82z", 0, 0xFFFD, 2, false},
        {"F0 9F 98 at the end", "\xF0\x9F\x98", 0, 0xFFFD, 3, false},
        {"F0 9F 98 before a lead", "\xF0\x9F\x98\xF0", 0, 0xFFFD, 3, false},
        {"C0 80: C0 alone", "\xC0\x80", 0, 0xFFFD, 1, false},
        {"C0 80: then 80 alone", "\xC0\x80", 1, 0xFFFD, 1, false},
        {"E0 80 80: overlong at its second byte", "\xE0\x80\x80", 0, 0xFFFD, 1, false},
        {"ED A0 80: a surrogate at its second byte", "\xED\xA0\x80", 0, 0xFFFD, 1, false},
        {"F0 8F BF BF: overlong at its second byte", "\xF0\x8F\xBF\xBF", 0, 0xFFFD, 1, false},
        {"F4 90 80 80: past U+10FFFF at its second byte", "\xF4\x90\x80\x80", 0, 0xFFFD, 1, false},
        {"F5 and above start nothing", "\xF5\x80\x80\x80", 0, 0xFFFD, 1, false},
        {"FF", "\xFF", 0, 0xFFFD, 1, false},
        {"a stray continuation", "\xBF", 0, 0xFFFD, 1, false},
        {"E1 80 cut by another lead", "\xE1\x80\xE1\x80\x80", 0, 0xFFFD, 2, false},
        {"after it, the whole one", "\xE1\x80\xE1\x80\x80", 2, 0x1000, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Char got = DecodeUtf8(c.bytes, c.at);
        EXPECT_EQ(got.codePoint, c.codePoint);
        EXPECT_EQ(got.length, c.length);
        EXPECT_EQ(got.wellFormed, c.wellFormed);
    }
}

}  // namespace
}  // namespace zintra
