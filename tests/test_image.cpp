// The platform's picture: cutting, premultiplying in place, the device pixel ratio and sharing;
// decoding resource bytes into one; and the paint pass that the paint contexts draw through.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/Image.h"
#include "platform/Resources.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/IconQt.h"
#include "platform/qt/ImageQt.h"
#include "platform/qt/PaintPass.h"

namespace zintra {
namespace {

using platform::CImage;
using platform::CRect;

// Each pixel tells its place: x in red, y in green, alpha from the seed.
CImage Numbered(int width, int height, std::uint32_t alpha = 0xFF) {
    CImage image(width, height, CImage::Format::Argb32);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image.GetRow(y);
        for (int x = 0; x < width; ++x) {
            // Alpha, red and green take one byte each, so pixel (4, 2) at full alpha is
            // 0xFF040200. A coordinate above 255 would spill into the next channel.
            row[x] = (alpha << 24) | (static_cast<std::uint32_t>(x) << 16) |
                     (static_cast<std::uint32_t>(y) << 8);
        }
    }
    return image;
}

TEST(Image, ASizeBelowOneOrNoFormatIsNull) {
    // Each picture built with arguments has just one bad one (width 0, height -1, format Invalid),
    // so each cause of a null picture is tested apart.
    for (const CImage& image :
         {CImage(), CImage(0, 4, CImage::Format::Rgb32), CImage(4, -1, CImage::Format::Argb32),
          CImage(4, 4, CImage::Format::Invalid)}) {
        EXPECT_TRUE(image.IsNull());
        EXPECT_EQ(image.GetSize(), platform::CSize());
        // The format asked for is not kept: the first two sized pictures ask for Rgb32 and Argb32
        // and still report Invalid.
        EXPECT_EQ(image.GetFormat(), CImage::Format::Invalid);
        EXPECT_EQ(image.GetRow(0), nullptr);
        EXPECT_EQ(image.GetPixel(0, 0), 0u);
    }
}

TEST(Image, RowsHoldArgbWordsAndOnlyInsideThePicture) {
    const CImage image = Numbered(5, 3);
    EXPECT_EQ(image.GetSize(), platform::CSize(5, 3));
    EXPECT_EQ(image.GetPixel(4, 2), 0xFF040200u);
    EXPECT_EQ(image.GetRow(2)[3], 0xFF030200u);
    // Rows 3 and -1 lie just past either end of the three rows.
    EXPECT_EQ(image.GetRow(3), nullptr);
    EXPECT_EQ(image.GetRow(-1), nullptr);
    // Every pixel here has alpha 0xFF, so 0 can only mean that column 5 is outside.
    EXPECT_EQ(image.GetPixel(5, 0), 0u);
    // The words are the backend's own pixels, as it draws them.
    EXPECT_EQ(platform::ToQImage(image).pixel(4, 2), qRgba(4, 2, 0, 255));
}

TEST(Image, ACutKeepsThePixelsFormatAndRatioOfItsRectangle) {
    struct Case {
        CRect rect;
        CRect expected;  // in the source's pixels; empty for a null cut
    };
    CImage source = Numbered(8, 6, 0x80);
    // Neither this format nor the ratio of 2 is what a new Argb32 picture starts with, so a cut
    // that dropped either would show.
    source.ConvertTo(CImage::Format::Argb32Premultiplied);
    source.SetDevicePixelRatio(2);
    // Right and bottom are exclusive: 2,1 to 6,4 is 4 by 3 pixels. The third rectangle hangs over
    // the left and bottom edges and is clipped to 3 by 2; the fourth starts at the right edge and
    // the fifth has no width, so both give a null cut.
    for (const Case& c :
         {Case{CRect(2, 1, 6, 4), CRect(2, 1, 6, 4)}, Case{CRect(0, 0, 8, 6), CRect(0, 0, 8, 6)},
          Case{CRect(-3, 4, 3, 10), CRect(0, 4, 3, 6)}, Case{CRect(8, 0, 12, 6), CRect()},
          Case{CRect(3, 3, 3, 5), CRect()}}) {
        SCOPED_TRACE(::testing::Message() << c.rect.left << "," << c.rect.top << " " << c.rect.right
                                          << "," << c.rect.bottom);
        const CImage cut = source.Copy(c.rect);
        if (c.expected.IsRectEmpty()) {
            EXPECT_TRUE(cut.IsNull());
            continue;
        }
        ASSERT_EQ(cut.GetSize(), platform::CSize(c.expected.Width(), c.expected.Height()));
        EXPECT_EQ(cut.GetFormat(), CImage::Format::Argb32Premultiplied);
        EXPECT_EQ(cut.GetDevicePixelRatio(), 2.0);
        for (int y = 0; y < cut.GetHeight(); ++y) {
            for (int x = 0; x < cut.GetWidth(); ++x) {
                // The cut's origin is the clipped corner, not the requested one: for the third
                // case its pixel (0, 0) is the source's (0, 4).
                ASSERT_EQ(cut.GetPixel(x, y),
                          source.GetPixel(c.expected.left + x, c.expected.top + y));
            }
        }
    }
}

TEST(Image, PremultiplyingWorksWhereThePixelsLie) {
    CImage image(3, 1, CImage::Format::Argb32);
    std::uint32_t* row = image.GetRow(0);
    row[0] = 0x80FF8040;  // half covered
    row[1] = 0x00FFFFFF;  // clear: no colour left
    row[2] = 0xFF123456;  // opaque: as it was
    // No other picture shares these pixels, so asking for a row has no reason to copy them, and a
    // changed address after the conversion points to ConvertTo.
    const std::uint32_t* before = image.GetRow(0);
    image.ConvertTo(CImage::Format::Argb32Premultiplied);
    EXPECT_EQ(image.GetFormat(), CImage::Format::Argb32Premultiplied);
    EXPECT_EQ(image.GetRow(0), before) << "a second buffer was made";
    // Each colour is scaled by 0x80/0xFF and rounded, which gives 0x80804020.
    EXPECT_EQ(image.GetPixel(0, 0), qPremultiply(0x80FF8040));
    EXPECT_EQ(image.GetPixel(1, 0), 0u);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFF123456u);
}

TEST(Image, CopiesShareThePixelsUntilOneIsWritten) {
    const CImage original = Numbered(4, 4);
    CImage copy = original;
    // The const GetRow only reads. Calling the writable one on the copy would separate the pixels,
    // and the addresses would differ before anything was written.
    EXPECT_EQ(std::as_const(copy).GetRow(0), original.GetRow(0));
    // Asking for a writable row gives the copy its own pixels first, so the original keeps
    // 0xFF010100 at (1, 1).
    copy.GetRow(1)[1] = 0xFFFFFFFF;
    EXPECT_NE(std::as_const(copy).GetRow(0), original.GetRow(0));
    EXPECT_EQ(original.GetPixel(1, 1), 0xFF010100u);
    EXPECT_EQ(copy.GetPixel(1, 1), 0xFFFFFFFFu);

    // Converting in place must also leave a sharer alone, although no row is asked for here.
    CImage premultiplied = original;
    premultiplied.ConvertTo(CImage::Format::Argb32Premultiplied);
    EXPECT_EQ(original.GetFormat(), CImage::Format::Argb32);
}

TEST(Image, TheRatioIsOneUntilSetAndRidesWithThePicture) {
    CImage image = Numbered(4, 2);
    EXPECT_EQ(image.GetDevicePixelRatio(), 1.0);
    image.SetDevicePixelRatio(2);
    EXPECT_EQ(image.GetDevicePixelRatio(), 2.0);
    // Four by two pixels at a ratio of 2 cover two by one units of layout.
    EXPECT_EQ(platform::ToQImage(image).deviceIndependentSize(), QSizeF(2, 1));
    const CImage moved = std::move(image);
    EXPECT_EQ(moved.GetDevicePixelRatio(), 2.0);
    EXPECT_EQ(CImage().GetDevicePixelRatio(), 1.0);
}

TEST(Image, OtherFormatsOfTheBackendBecomeArgbOrRgb) {
    QImage grey(2, 2, QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    EXPECT_EQ(platform::FromQImage(grey).GetFormat(), CImage::Format::Rgb32);
    // The source has alpha and is premultiplied, yet it arrives as straight Argb32; the grey one
    // has no alpha and becomes Rgb32.
    QImage indexed(2, 2, QImage::Format_ARGB4444_Premultiplied);
    indexed.fill(Qt::transparent);
    EXPECT_EQ(platform::FromQImage(indexed).GetFormat(), CImage::Format::Argb32);
    EXPECT_TRUE(platform::FromQImage(QImage()).IsNull());
}

std::string Png(const QImage& image) {
    QByteArray bytes;
    // The buffer writes into bytes through the pointer, so bytes must outlive it, and it must be
    // open before the picture is saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

TEST(Resources, APngDecodesToStraightArgbOrOpaqueRgb) {
    QImage withAlpha(3, 2, QImage::Format_ARGB32);
    withAlpha.fill(qRgba(200, 100, 50, 60));
    withAlpha.setPixel(2, 1, qRgba(1, 2, 3, 0));
    const CImage decoded = platform::DecodePicture(Png(withAlpha));
    ASSERT_EQ(decoded.GetFormat(), CImage::Format::Argb32);
    // Straight alpha keeps red at 200; premultiplied by 60/255 it would read 47.
    EXPECT_EQ(decoded.GetPixel(0, 0), qRgba(200, 100, 50, 60));
    // Only the alpha of the clear pixel is checked; its colour is left open.
    EXPECT_EQ(decoded.GetPixel(2, 1) >> 24, 0u);

    QImage opaque(2, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(9, 8, 7));
    const CImage flat = platform::DecodePicture(Png(opaque));
    ASSERT_EQ(flat.GetFormat(), CImage::Format::Rgb32);
    EXPECT_EQ(flat.GetPixel(1, 1), qRgb(9, 8, 7));
}

TEST(Resources, BytesThatAreNoPictureDecodeToNull) {
    // The last string begins with the PNG signature, so recognising the header is not enough: the
    // decoding itself has to fail cleanly into a null picture.
    for (const std::string& bytes :
         {std::string(), std::string("not a picture"), std::string("\x89PNG\r\n\x1a\n broken")}) {
        EXPECT_TRUE(platform::DecodePicture(bytes).IsNull());
    }
}

TEST(Resources, AnIconIsLoadedOnceAndSharedAndAMissingOneIsNull) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("ICON")));
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 255));
    // The file name has no extension to tell the format by, so it is given explicitly.
    ASSERT_TRUE(picture.save(root.filePath(QStringLiteral("ICON/7")), "PNG"));
    platform::SetResourceRoot(root.path().toStdU16String());
    const platform::HICON icon = platform::LoadIcon(7);
    EXPECT_EQ(platform::LoadIcon(7), icon);
    EXPECT_EQ(platform::LoadIcon(8), nullptr);
    // The root leaves the temporary folder before the next assertion can end the test, so later
    // tests do not inherit a folder that has been deleted.
    platform::SetResourceRoot(u":");
    ASSERT_NE(icon, nullptr);
    const QImage shown = platform::ToQIcon(icon).pixmap(QSize(32, 32), 1.0).toImage();
    EXPECT_EQ(shown.pixel(16, 16), qRgba(10, 200, 30, 255));
}

TEST(PaintPass, TheInnermostPassOfTheWindowIsTheOneDrawnThrough) {
    // No windows stand behind these handles; the passes are told apart by the handle values alone.
    const auto one = reinterpret_cast<platform::HWND>(std::uintptr_t{0x1000});
    const auto two = reinterpret_cast<platform::HWND>(std::uintptr_t{0x2000});
    QImage picture(4, 4, QImage::Format_RGB32);
    QPainter outer(&picture);
    // This painter is never begun on a device, since only its address is compared.
    QPainter inner;
    {
        EXPECT_EQ(platform::CurrentPaintPainter(one), nullptr);
        const platform::PaintPass first(one, &outer);
        EXPECT_EQ(platform::CurrentPaintPainter(one), &outer);
        EXPECT_EQ(platform::CurrentPaintPainter(two), nullptr);
        {
            const platform::PaintPass nested(one, &inner);
            // This pass is entered last but belongs to the other window, so it must not hide the
            // nested pass of the first.
            const platform::PaintPass other(two, &outer);
            EXPECT_EQ(platform::CurrentPaintPainter(one), &inner);
            EXPECT_EQ(platform::CurrentPaintPainter(two), &outer);
            const platform::CPaintDC dc(one);
            EXPECT_EQ(dc.GetSafeHdc(), platform::ToHdc(&inner));
        }
        // Leaving the inner block ends both of its passes: the first window falls back to its
        // outer painter, the second to none.
        EXPECT_EQ(platform::CurrentPaintPainter(one), &outer);
        EXPECT_EQ(platform::CurrentPaintPainter(two), nullptr);
    }
    EXPECT_EQ(platform::CurrentPaintPainter(one), nullptr);
    // Outside any pass a paint context can still be constructed, but it has a null handle and
    // reports itself invalid.
    const platform::CPaintDC none(one);
    EXPECT_EQ(none.GetSafeHdc(), nullptr);
    EXPECT_FALSE(none.IsValid());
}

}  // namespace
}  // namespace zintra
