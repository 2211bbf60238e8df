// Edge rules of the text operations the conversion is written in.
#include <gtest/gtest.h>

#include "CStringOps.h"

namespace zintra {
namespace {

// A count below 0 acts as 0 and one above the length acts as the length, so neither end of the
// range is an error.
TEST(TextOps, LeftAndRightClampTheirCount) {
    const Text t = u"abcdef";
    EXPECT_EQ(Left(t, -5), u"");
    EXPECT_EQ(Left(t, 0), u"");
    EXPECT_EQ(Left(t, 2), u"ab");
    EXPECT_EQ(Left(t, 6), u"abcdef");
    EXPECT_EQ(Left(t, 99), u"abcdef");
    EXPECT_EQ(Right(t, -1), u"");
    EXPECT_EQ(Right(t, 2), u"ef");
    EXPECT_EQ(Right(t, 6), u"abcdef");
    EXPECT_EQ(Right(t, 7), u"abcdef");
    EXPECT_EQ(Left(u"", 3), u"");
    EXPECT_EQ(Right(u"", 3), u"");
}

// In the sample of eight characters the first "%2F" fills 1 to 3 and the second 5 to 7; a search
// from 2 therefore lands on 5.
TEST(TextOps, FindRespectsStartAndBounds) {
    const Text t = u"a%2Fb%2F";
    EXPECT_EQ(Find(t, u"%2F"), 1);
    EXPECT_EQ(Find(t, u"%2F", 1), 1);
    EXPECT_EQ(Find(t, u"%2F", 2), 5);
    EXPECT_EQ(Find(t, u"%2F", 6), -1);  // would run past the end
    EXPECT_EQ(Find(t, u"%2f"), -1);     // ordinal, no case folding
    EXPECT_EQ(Find(t, u"a", -1), -1);
    EXPECT_EQ(Find(t, u"a", 9), -1);
    // A start equal to the length is still in range: an empty pattern is found there, at 8, while
    // a start of 9 gives -1.
    EXPECT_EQ(Find(t, u"", 8), 8);
    EXPECT_EQ(Find(u"mp", u"mp3"), -1);
}

TEST(TextOps, InsertClampsPosition) {
    struct Case {
        Count at;
        const char16_t* want;
    };
    for (const Case c : {Case{-3, u"XYabc"}, Case{0, u"XYabc"}, Case{1, u"aXYbc"},
                         Case{3, u"abcXY"}, Case{42, u"abcXY"}}) {
        Text t = u"abc";
        // Insert changes its argument and returns the new length, here 3 + 2 = 5 wherever the
        // position was clamped to.
        EXPECT_EQ(Insert(t, c.at, u"XY"), 5) << c.at;
        EXPECT_EQ(t, c.want) << c.at;
    }
    Text t = u"abc";
    EXPECT_EQ(Insert(t, 1, u""), 3);
    EXPECT_EQ(t, u"abc");
}

TEST(TextOps, ReplaceGoesLeftToRightWithoutRescanning) {
    struct Case {
        const char16_t* text;
        const char16_t* from;
        const char16_t* to;
        const char16_t* want;
        Count count;
    };
    const Case cases[] = {
        {u"%2Fa%2Fb", u"%2F", u"/", u"/a/b", 2},
        {u"aaaa", u"aa", u"b", u"bb", 2},  // no overlap
        {u"aaa", u"aa", u"b", u"ba", 1},
        {u"%2%2FF", u"%2F", u"/", u"%2/F", 1},  // what was put in is not searched again
        {u"ab", u"a", u"aa", u"aab", 1},
        {u"abc", u"", u"x", u"abc", 0},  // empty pattern changes nothing
        {u"abc", u"z", u"x", u"abc", 0},
        {u"", u"a", u"b", u"", 0},
    };
    for (const Case& c : cases) {
        Text t = c.text;
        // The result counts replacements, not characters: in "aaa" the pair at 0 becomes "b", the
        // single "a" left over cannot match, and the count is 1.
        EXPECT_EQ(Replace(t, c.from, c.to), c.count);
        EXPECT_EQ(t, c.want);
    }
}

}  // namespace
}  // namespace zintra
