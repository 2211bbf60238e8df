// The bytes the page file holds for a link text, and the text shown for the bytes of a file's name.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToWide(c.bytes), c.text);
    }
    // Whatever is well formed comes back as it went.
    const Text every = Units({u'a', 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xD800, 0xDC00});
    EXPECT_EQ(Utf8ToWide(WideToUtf8(every)), every);
}

}  // namespace
}  // namespace zintra
