// The skin's places and sizes at each display scale: the window, the controls, the band's zones
// and the pictures' choice, in the window's own pixels.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ui/Skin.h"
#include "ui/SkinScale.h"
#include "ui/Templates.h"

namespace zintra {
namespace {

using platform::CRect;

struct ScaleCase {
    int dpi;
    CRect window;    // the client area, which is the whole window
    CRect download;  // the Download button
    CRect address;   // the address box
    int band;        // the caption band's height
    int line;        // a one-pixel line of the skin
    int density;     // of the pictures drawn
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.dpi << " dpi";
}

class ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTable, EveryPieceGrowsWithTheDpi) {
    const ScaleCase& c = GetParam();
    const SkinScale scale{c.dpi};
    EXPECT_EQ(c.window, scale.Rect(ItemRect(main_dialog::kWindow)));
    EXPECT_EQ(c.download, scale.Rect(ItemRect(main_dialog::kDownload)));
    EXPECT_EQ(c.address, scale.Rect(ItemRect(main_dialog::kAddress)));
    EXPECT_EQ(c.band, scale.Px(kCaptionBandHeight));
    EXPECT_EQ(c.line, scale.Line());
    EXPECT_EQ(c.density, scale.PictureDensity(1.0));
}

// The window is round(393 s) x round(127 s); at 100 % everything is where it always was.
INSTANTIATE_TEST_SUITE_P(
    Dpi, ScaleTable,
    ::testing::Values(
        ScaleCase{96, {0, 0, 393, 127}, {299, 86, 380, 114}, {14, 88, 292, 111}, 30, 1, 1},
        ScaleCase{120, {0, 0, 491, 159}, {374, 108, 475, 143}, {18, 110, 365, 139}, 38, 1, 2},
        ScaleCase{144, {0, 0, 590, 191}, {449, 129, 570, 171}, {21, 132, 438, 167}, 45, 2, 2},
        ScaleCase{168, {0, 0, 688, 222}, {523, 151, 665, 200}, {25, 154, 511, 194}, 53, 2, 2},
        ScaleCase{192, {0, 0, 786, 254}, {598, 172, 760, 228}, {28, 176, 584, 222}, 60, 2, 2}),
    [](const ::testing::TestParamInfo<ScaleCase>& each) { return std::to_string(each.param.dpi); });

TEST(SkinScale, HalvesRoundAwayFromZero) {
    const SkinScale half{144};  // 1.5
    EXPECT_EQ(2, half.Px(1));
    EXPECT_EQ(-2, half.Px(-1));
    EXPECT_EQ(0, half.Px(0));
    EXPECT_EQ(5, SkinScale{120}.Px(4));  // exactly 5
}

TEST(SkinScale, PiecesThatMeetStillMeet) {
    // The zones at the band's right end share their edges at every scale.
    for (const int dpi : {96, 120, 144, 168, 192}) {
        const SkinScale scale{dpi};
        const CRect minimize = scale.Rect({kMinimizeZoneLeft, 0, kZoneGap, kCaptionBandHeight});
        const CRect close = scale.Rect({kZoneGap, 0, kCloseZoneRight, kCaptionBandHeight});
        EXPECT_EQ(minimize.right, close.left) << dpi;
    }
}

TEST(SkinScale, WhereTheToolkitScalesItPicksThePictures) {
    const SkinScale logical{};
    EXPECT_EQ(1, logical.PictureDensity(1.0));
    EXPECT_EQ(1, logical.PictureDensity(1.25));
    EXPECT_EQ(2, logical.PictureDensity(1.5));
    EXPECT_EQ(2, logical.PictureDensity(2.0));
}

}  // namespace
}  // namespace zintra
