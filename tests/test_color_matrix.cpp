// The two colour matrices of the image button, applied per pixel on a 0 to 1 scale with the
// results limited to that range.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ColorMatrix.h"
#include "platform/Graphics.h"
#include "platform/qt/ImageQt.h"

namespace zintra {
namespace {

using platform::ApplyColorMatrix;
using platform::kBrightenMatrix;
using platform::kGreyMatrix;

TEST(ColorMatrix, BrightenRaisesEachColourAndLeavesAlpha) {
    struct Case {
        int in, out;
    };
    // 1.05 × c + 0.05: 0 → 0.05, about 0.5 → 0.575, and from about 0.905 up everything is 1.
    const Case cases[] = {{0, 13},    {128, 147}, {127, 146}, {200, 223},
                          {230, 254}, {231, 255}, {255, 255}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.in);
        const QRgb out = ApplyColorMatrix(kBrightenMatrix, qRgba(c.in, c.in, c.in, 255));
        EXPECT_EQ(qRed(out), c.out);
        EXPECT_EQ(qGreen(out), c.out);
        EXPECT_EQ(qBlue(out), c.out);
    }
    for (int alpha = 0; alpha < 256; ++alpha) {
        ASSERT_EQ(qAlpha(ApplyColorMatrix(kBrightenMatrix, qRgba(10, 128, 240, alpha))), alpha);
        ASSERT_EQ(qAlpha(ApplyColorMatrix(kGreyMatrix, qRgba(10, 128, 240, alpha))), alpha);
    }
}

TEST(ColorMatrix, GreyTakesTheWeightedSumOfTheThreeColours) {
    struct Case {
        QRgb in;
        int grey;
    };
    const Case cases[] = {
        {qRgb(255, 0, 0), 77},  // 0.3
        {qRgb(0, 255, 0), 150}, {qRgb(0, 0, 255), 28},      {qRgb(255, 255, 255), 255},
        {qRgb(0, 0, 0), 0},     {qRgb(100, 160, 200), 146},  // 30 + 94.4 + 22
    };
    for (const Case c : cases) {
        SCOPED_TRACE(c.grey);
        const QRgb out = ApplyColorMatrix(kGreyMatrix, c.in);
        EXPECT_EQ(out, qRgb(c.grey, c.grey, c.grey));
    }
}

TEST(ColorMatrix, EveryEntryCountsAndResultsStayInRange) {
    // Rows are the input (R, G, B, A, 1), columns the output.
    platform::ColorMatrix m{};
    m.m[1][0] = 1.0f;   // red from green
    m.m[4][1] = 2.0f;   // green far above 1
    m.m[0][2] = -1.0f;  // blue far below 0
    m.m[3][3] = 0.5f;   // alpha halved
    const QRgb out = ApplyColorMatrix(m, qRgba(255, 60, 9, 200));
    EXPECT_EQ(out, qRgba(60, 255, 0, 100));
}

TEST(ColorMatrix, AWholeImageIsStraightArgbWhateverItCameIn) {
    QImage premultiplied(2, 1, QImage::Format_ARGB32_Premultiplied);
    premultiplied.setPixel(0, 0, qPremultiply(qRgba(200, 100, 0, 128)));
    premultiplied.setPixel(1, 0, qPremultiply(qRgba(0, 0, 0, 0)));
    const QImage out =
        platform::ToQImage(ApplyColorMatrix(kGreyMatrix, platform::FromQImage(premultiplied)));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_NEAR(qRed(out.pixel(0, 0)), 119, 1);  // 60 + 59, of the colour before premultiplying
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 128);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
}

}  // namespace
}  // namespace zintra
