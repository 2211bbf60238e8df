// The bytes the page file holds for a link text.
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

}  // namespace
}  // namespace zintra
