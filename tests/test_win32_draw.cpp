// The drawing side of the Windows backend with no window: memory contexts over DIB sections, GDI+
// blending and colour matrices drawn into them and read back, pictures decoded from the test's own
// resources, and the icon.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ColorMatrix.h"
#include "platform/DC.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "platform/Resources.h"
#include "resource.h"  // the program's resource numbers, from res/

namespace zintra {
namespace {

using platform::CBitmap;
using platform::CDC;
using platform::CImage;
using platform::COLORREF;
using platform::CRect;

constexpr COLORREF kGround = 0x00302010;  // red 0x10, green 0x20, blue 0x30

int Red(std::uint32_t argb) {
    return static_cast<int>((argb >> 16) & 0xFF);
}
int Green(std::uint32_t argb) {
    return static_cast<int>((argb >> 8) & 0xFF);
}
int Blue(std::uint32_t argb) {
    return static_cast<int>(argb & 0xFF);
}

// A memory context over a fresh bitmap of its own, filled with the ground.
struct Surface {
    Surface(int width, int height) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, width, height);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, kGround);
    }
    // As 0xAARRGGBB, from the bits themselves.
    std::uint32_t At(int x, int y) const { return bitmap.GetPixels()->GetPixel(x, y); }

    CDC dc;
    CBitmap bitmap;
};

// One straight ARGB pixel repeated over a picture.
platform::Bitmap Plain(int width, int height, std::uint32_t argb) {
    CImage image(width, height, CImage::Format::Argb32);
    image.Fill(argb);
    return platform::Bitmap(image);
}

// The colour GDI+ should leave: the picture's pixel over the ground, by its alpha.
std::uint32_t Over(std::uint32_t argb, COLORREF ground) {
    const int a = static_cast<int>(argb >> 24);
    const auto mix = [a](int top, int under) { return (top * a + under * (255 - a) + 127) / 255; };
    return 0xFF000000u |
           static_cast<std::uint32_t>(mix(Red(argb), platform::GetRValue(ground)) << 16) |
           static_cast<std::uint32_t>(mix(Green(argb), platform::GetGValue(ground)) << 8) |
           static_cast<std::uint32_t>(mix(Blue(argb), platform::GetBValue(ground)));
}

// Each colour component within one level (GDI+ blends premultiplied, with its own rounding).
void ExpectNear(std::uint32_t actual, std::uint32_t expected, const std::string& where) {
    EXPECT_LE(std::abs(Red(actual) - Red(expected)), 1)
        << where << std::hex << " " << actual << " " << expected;
    EXPECT_LE(std::abs(Green(actual) - Green(expected)), 1)
        << where << std::hex << " " << actual << " " << expected;
    EXPECT_LE(std::abs(Blue(actual) - Blue(expected)), 1)
        << where << std::hex << " " << actual << " " << expected;
}

TEST(Win32MemoryDC, DrawsIntoTheSelectedBitmapOnly) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_FALSE(dc.IsValid());  // nothing to draw into yet
    EXPECT_EQ(dc.GetPixel(0, 0), platform::CLR_INVALID);
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(&dc, 0, 5));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 6, 4));
    EXPECT_EQ(bitmap.GetPixels()->GetPixel(5, 3), 0xFF000000u);  // black when made
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr);                // nothing was selected before
    ASSERT_TRUE(dc.IsValid());

    dc.FillSolidRect(CRect(1, 1, 3, 2), platform::RGB(200, 100, 50));
    EXPECT_EQ(dc.GetBkColor(), platform::RGB(200, 100, 50));
    EXPECT_EQ(dc.GetPixel(1, 1), platform::RGB(200, 100, 50));
    EXPECT_EQ(dc.GetPixel(3, 1), platform::RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(6, 0), platform::CLR_INVALID);
    // The program reads the same pixels, opaque, as 0xAARRGGBB.
    EXPECT_EQ(bitmap.GetPixels()->GetPixel(2, 1), 0xFFC86432u);

    // A bitmap drawn into by one context is not taken by another.
    CDC other;
    other.CreateCompatibleDC(&dc);
    EXPECT_EQ(other.SelectObject(&bitmap), nullptr);
    EXPECT_FALSE(other.IsValid());
}

TEST(Win32MemoryDC, WindowOriginMovesDrawingClipBoxAndCopies) {
    Surface s(8, 6);
    EXPECT_EQ(s.dc.SetWindowOrg(10, 20), platform::CPoint());
    CRect box;
    EXPECT_EQ(s.dc.GetClipBox(&box), platform::SIMPLEREGION);
    EXPECT_EQ(box, CRect(10, 20, 18, 26));
    s.dc.FillSolidRect(CRect(11, 21, 12, 22), platform::RGB(255, 0, 0));
    EXPECT_EQ(s.At(1, 1), 0xFFFF0000u);

    // The copy lands where the destination's logical point is, from the source's logical point.
    Surface target(8, 6);
    ASSERT_TRUE(target.dc.BitBlt(2, 3, 2, 2, &s.dc, 11, 21, platform::SRCCOPY));
    EXPECT_EQ(target.At(2, 3), 0xFFFF0000u);
    EXPECT_EQ(target.At(3, 4), 0xFF102030u);  // the ground, as 0xAARRGGBB
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 0, 2, &s.dc, 0, 0, platform::SRCCOPY));
    CDC empty;
    empty.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 2, 2, &empty, 0, 0, platform::SRCCOPY));
}

TEST(Win32MemoryDC, PatBltFillsWithTheSelectedBrushOnly) {
    Surface s(4, 4);
    EXPECT_FALSE(s.dc.PatBlt(0, 0, 4, 4));  // no brush
    platform::CBrush brush(platform::RGB(1, 122, 204));
    s.dc.SelectObject(&brush);
    EXPECT_TRUE(s.dc.PatBlt(1, 0, 2, 4));
    EXPECT_EQ(s.dc.GetPixel(1, 3), platform::RGB(1, 122, 204));
    EXPECT_EQ(s.dc.GetPixel(0, 0), kGround);
    EXPECT_EQ(s.dc.GetPixel(3, 0), kGround);
}

TEST(Win32MemoryDC, TextIsDrawnInItsColourInsideItsRectangle) {
    Surface s(120, 40);
    s.dc.SetTextColor(platform::RGB(179, 179, 179));
    s.dc.SetBkMode(platform::TRANSPARENT);
    const CRect rect(10, 5, 110, 35);
    const int height =
        s.dc.DrawText(u"다운로드 &Go", rect,
                      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    EXPECT_GT(height, 0);
    int inked = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = s.dc.GetPixel(x, y);
            if (c != kGround) {
                EXPECT_TRUE(rect.PtInRect(x, y)) << x << "," << y;
                ++inked;
            }
        }
    }
    EXPECT_GT(inked, 20);
}

TEST(Win32Graphics, BlendsByAlphaOverWhatIsThere) {
    struct Case {
        std::uint32_t argb;
    };
    for (const Case c : {Case{0xFFC86432u}, Case{0x80FF0000u}, Case{0x40FFFFFFu}, Case{0x00FF00FFu},
                         Case{0xC0204080u}}) {
        Surface s(6, 6);
        const platform::Bitmap picture = Plain(3, 3, c.argb);
        platform::Graphics graphics(&s.dc);
        ASSERT_EQ(graphics.DrawImage(&picture, 2, 2), platform::Ok);
        ExpectNear(s.At(2, 2), Over(c.argb, kGround), "inside");
        ExpectNear(s.At(4, 4), Over(c.argb, kGround), "corner");
        EXPECT_EQ(s.dc.GetPixel(1, 1), kGround);  // outside: untouched
        EXPECT_EQ(s.dc.GetPixel(5, 2), kGround);
    }
}

TEST(Win32Graphics, ColourMatricesGiveWhatTheMatrixComputes) {
    struct Case {
        const platform::ColorMatrix* matrix;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {&platform::kBrightenMatrix, 0xFF000000u},  // 0 becomes 0.05
        {&platform::kBrightenMatrix, 0xFF80FFF0u},  // 0.5 becomes 0.575; from 0.905 up, 1
        {&platform::kBrightenMatrix, 0x80204060u},  // alpha unchanged, then blended
        {&platform::kGreyMatrix, 0xFFFF0000u},      // pure red becomes 0.3 grey
        {&platform::kGreyMatrix, 0xFF3080C0u},
    };
    for (const Case& c : cases) {
        Surface s(5, 5);
        const platform::Bitmap picture = Plain(4, 4, c.argb);
        platform::ImageAttributes attributes;
        ASSERT_EQ(attributes.SetColorMatrix(c.matrix), platform::Ok);
        platform::Graphics graphics(&s.dc);
        ASSERT_EQ(graphics.DrawImage(&picture, platform::Rect{0, 0, 4, 4}, 0, 0, 4, 4,
                                     platform::UnitPixel, &attributes),
                  platform::Ok);
        const std::uint32_t expected = Over(platform::ApplyColorMatrix(*c.matrix, c.argb), kGround);
        ExpectNear(s.At(0, 0), expected, "first");
        ExpectNear(s.At(3, 3), expected, "last");
        EXPECT_EQ(s.dc.GetPixel(4, 4), kGround);
    }
}

TEST(Win32Graphics, FollowsTheContextsWindowOrigin) {
    // As the off-screen surface draws: logical coordinates of the area it stands for.
    Surface s(6, 6);
    s.dc.SetWindowOrg(100, 50);
    const platform::Bitmap picture = Plain(2, 2, 0xFFFFFFFFu);
    platform::Graphics graphics(&s.dc);
    ASSERT_EQ(graphics.DrawImage(&picture, 101, 51), platform::Ok);
    EXPECT_EQ(s.At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(s.At(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(s.At(0, 0), 0xFF102030u);
    EXPECT_EQ(s.At(3, 3), 0xFF102030u);
    // The context's own origin is as it was.
    EXPECT_EQ(s.dc.GetWindowOrg(), platform::CPoint(100, 50));
    EXPECT_EQ(s.dc.GetPixel(101, 51), platform::RGB(255, 255, 255));
}

TEST(Win32Graphics, PictureDrawnByTheContextBlendsPremultipliedPixels) {
    Surface s(4, 4);
    CImage image(2, 2, CImage::Format::Argb32);
    image.Fill(0x80FF0000u);
    image.ConvertTo(CImage::Format::Argb32Premultiplied);
    EXPECT_EQ(image.GetPixel(0, 0), 0x80800000u);
    s.dc.DrawImage(image, 1, 1, 2, 2);
    ExpectNear(s.At(1, 1), Over(0x80FF0000u, kGround), "blended");
    EXPECT_EQ(s.At(0, 0), 0xFF102030u);
    EXPECT_EQ(s.At(3, 3), 0xFF102030u);
}

TEST(Win32Resources, PicturesComeFromTheExecutable) {
    const std::string bytes = platform::FindResource(IDB_MINIMIZE, u"PNG");
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_TRUE(platform::FindResource(IDB_MINIMIZE, u"ICON").empty());
    EXPECT_TRUE(platform::FindResource(999, u"PNG").empty());
    EXPECT_TRUE(platform::FindResource(IDB_MINIMIZE, u"PNG", 2).empty());  // none for 2x

    // The minimize glyph: an opaque white bar in columns 3-16, rows 13-16; alpha 1 below it.
    const CImage glyph = platform::DecodePicture(bytes);
    ASSERT_EQ(glyph.GetSize(), platform::CSize(20, 20));
    EXPECT_EQ(glyph.GetFormat(), CImage::Format::Argb32);
    EXPECT_EQ(glyph.GetPixel(3, 13), 0xFFFFFFFFu);
    EXPECT_EQ(glyph.GetPixel(16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(glyph.GetPixel(2, 13) >> 24, 0u);
    EXPECT_EQ(glyph.GetPixel(10, 17) >> 24, 1u);
    EXPECT_TRUE(platform::DecodePicture("not a picture").IsNull());
    EXPECT_TRUE(platform::DecodePicture("").IsNull());

    const auto title = platform::Bitmap::FromResource(IDB_TITLE);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetWidth(), 397u);
    EXPECT_EQ(title->GetHeight(), 89u);
    EXPECT_EQ(platform::Bitmap::FromResource(998), nullptr);
}

TEST(Win32Resources, TheIconIsSharedAtTheStandardSize) {
    const platform::HICON icon = platform::LoadIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(platform::LoadIcon(IDR_MAINFRAME), icon);
    EXPECT_EQ(platform::LoadIcon(997), nullptr);
    // Drawn, it covers the standard icon size from its corner.
    const int size = platform::GetSystemMetrics(platform::SM_CXICON);
    EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CYICON), size);
    Surface s(40, 40);
    EXPECT_TRUE(s.dc.DrawIcon(2, 2, icon));
    int changed = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (s.dc.GetPixel(x, y) != kGround) {
                EXPECT_TRUE(x >= 2 && y >= 2 && x < 2 + size && y < 2 + size) << x << "," << y;
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 100);
}

TEST(Win32Image, CopiesShareUntilWrittenAndConvertInPlace) {
    CImage a(3, 2, CImage::Format::Argb32);
    a.Fill(0x80402010u);
    CImage b = a;
    b.GetRow(0)[0] = 0xFF000000u;
    EXPECT_EQ(a.GetPixel(0, 0), 0x80402010u);
    EXPECT_EQ(b.GetPixel(0, 0), 0xFF000000u);
    b.ConvertTo(CImage::Format::Argb32Premultiplied);
    EXPECT_EQ(b.GetPixel(1, 1), 0x80201008u);
    b.ConvertTo(CImage::Format::Argb32);
    EXPECT_EQ(b.GetPixel(1, 1), 0x80402010u);
    const CImage part = a.Copy(CRect(1, 1, 9, 9));
    EXPECT_EQ(part.GetSize(), platform::CSize(2, 1));
    EXPECT_TRUE(a.Copy(CRect(5, 5, 9, 9)).IsNull());
    CImage opaque(1, 1, CImage::Format::Rgb32);
    opaque.Fill(0x00123456u);
    EXPECT_EQ(opaque.GetPixel(0, 0), 0xFF123456u);
}

}  // namespace
}  // namespace zintra
