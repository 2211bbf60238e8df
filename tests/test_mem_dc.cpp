// The off-screen surface: which area it stands for, that nothing reaches the target before it
// goes and then exactly one copy of exactly the area, and the printing path.
#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "PrintDC.h"
#include "RecordingPaintDevice.h"
#include "draw/MemDC.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/QtTypes.h"

namespace zintra {
namespace {

using draw::CMemDC_;
using platform::CDC;
using platform::COLORREF;
using platform::CRect;
using platform::RGB;
using testing::RecordingPaintDevice;

// Exercises the off-screen surface and the block copies on real pictures, on a device that records
// what it is asked to draw, and on a PDF page. In the surface tests CMemDC_ lives in an inner
// block, because its destructor makes the copy and must run while the target's painter is still
// active. What the target then holds is checked after the block. Target() fills a picture with one
// known colour and Changed() turns whatever differs from it into a rectangle, so one comparison
// shows how far the drawing reached.
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kYellow = RGB(250, 240, 0);
// Opaque, so the premultiplied format gives it back unchanged, and unlike the three colours above,
// so a drawn pixel cannot pass for an untouched one.
const QRgb kUntouched = qRgb(255, 0, 255);

// Rebuilds the colour channel by channel as an opaque QRgb, the form QImage::pixel() returns, so
// the two can be compared.
QRgb Rgb(COLORREF c) {
    return qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

QImage Target() {
    QImage image(100, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(kUntouched);
    return image;
}

// The pixels of `image` that changed from the untouched colour, as one rectangle.
QRect Changed(const QImage& image) {
    // Starts as a null rectangle, which a union ignores: the first changed pixel sets it, and with
    // no changed pixel it still equals QRect(). The result is a bounding box, so pixels (10, 20)
    // and (39, 59) alone would give QRect(10, 20, 30, 40).
    QRect changed;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kUntouched) {
                changed |= QRect(x, y, 1, 1);
            }
        }
    }
    return changed;
}

TEST(MemDC, EmptyAreaStandsForTheTargetsClipBox) {
    QImage target = Target();
    QPainter painter(&target);
    painter.setClipRect(QRect(10, 20, 30, 40));
    CDC dc(platform::ToHdc(&painter));
    {
        CMemDC_ mem(&dc, CRect());
        CRect box;
        mem.GetClipBox(&box);
        // QRect takes a size where CRect takes right and bottom edges: 10 + 30 = 40 and 20 + 40 =
        // 60.
        EXPECT_EQ(box, CRect(10, 20, 40, 60));
        // Reaches far past the clip box on every side, so the changed rectangle shows the
        // surface's own limits and not those of the fill.
        mem.FillSolidRect(CRect(-500, -500, 500, 500), kGreen);
    }
    painter.end();
    EXPECT_EQ(Changed(target), QRect(10, 20, 30, 40));
    EXPECT_EQ(target.pixel(10, 20), Rgb(kGreen));
    EXPECT_EQ(target.pixel(39, 59), Rgb(kGreen));
}

TEST(MemDC, AreaAwayFromTheOriginSharesTheTargetsCoordinates) {
    QImage target = Target();
    QPainter painter(&target);
    CDC dc(platform::ToHdc(&painter));
    {
        CMemDC_ mem(&dc, CRect(20, 10, 50, 40));
        // Covers the whole target in the target's coordinates; what lies outside the area is cut
        // off by the surface.
        mem.FillSolidRect(CRect(0, 0, 100, 80), kGreen);
        mem.FillSolidRect(CRect(20, 10, 21, 11), kRed);   // the area's first pixel
        mem.FillSolidRect(CRect(49, 39, 50, 40), kRed);   // its last
        mem.FillSolidRect(CRect(5, 5, 15, 15), kYellow);  // wholly outside: lost
        EXPECT_EQ(mem.GetPixel(20, 10), kRed);
        // One column left of the area: the surface has no pixel there to read, though the target
        // has.
        EXPECT_EQ(mem.GetPixel(19, 10), platform::CLR_INVALID);
        // Nothing reaches the target while the surface lives.
        EXPECT_EQ(Changed(target), QRect());
    }
    painter.end();
    EXPECT_EQ(Changed(target), QRect(20, 10, 30, 30));
    EXPECT_EQ(target.pixel(20, 10), Rgb(kRed));
    EXPECT_EQ(target.pixel(49, 39), Rgb(kRed));
    EXPECT_EQ(target.pixel(21, 11), Rgb(kGreen));
    EXPECT_EQ(target.pixel(10, 10), kUntouched);
}

TEST(MemDC, AnAreaWithNoWidthOrHeightCopiesNothing) {
    // No width, no height, and a right edge left of the left one (20 - 30 = -10). Unlike CRect(),
    // these must not be taken to mean the target's clip box.
    for (const CRect area : {CRect(10, 10, 10, 50), CRect(10, 10, 60, 10), CRect(30, 30, 20, 40)}) {
        SCOPED_TRACE(::testing::Message()
                     << area.left << "," << area.top << "," << area.right << "," << area.bottom);
        RecordingPaintDevice device(QSize(100, 80));
        QPainter painter(&device);
        CDC dc(platform::ToHdc(&painter));
        {
            CMemDC_ mem(&dc, area);
            mem.FillSolidRect(CRect(0, 0, 100, 80), kGreen);
        }
        painter.end();
        EXPECT_TRUE(device.engine().pictures.empty());
        // Together with the empty picture list, this shows that the device was not asked to draw
        // in some other way either.
        EXPECT_EQ(device.engine().otherCalls, 0);
    }
}

TEST(MemDC, ExactlyOneCopyOfExactlyTheAreaAtDestruction) {
    struct Case {
        const char* what;
        int fills;
    };
    // Off the origin on both axes and 64 by 64 in size (71 - 7 and 67 - 3), so a copy placed at 0,
    // 0 or sized by its right and bottom edges would show.
    const CRect area(7, 3, 71, 67);
    // The copy does not depend on drawing: with no fills there is still one, and 25 fills do not
    // add more.
    for (const Case c : {Case{"nothing drawn", 0}, Case{"one fill", 1}, Case{"many fills", 25}}) {
        SCOPED_TRACE(c.what);
        RecordingPaintDevice device(QSize(100, 80));
        QPainter painter(&device);
        CDC dc(platform::ToHdc(&painter));
        {
            CMemDC_ mem(&dc, area);
            for (int i = 0; i < c.fills; ++i) {
                // The last fill, i = 24, is CRect(24, 24, 66, 46) in red 216, so the rectangles
                // stay the right way round and the colour stays within a byte.
                mem.FillSolidRect(CRect(i, i, 90 - i, 70 - i), RGB(i * 9, 0, 0));
            }
            EXPECT_TRUE(device.engine().pictures.empty());
        }
        painter.end();
        // Must stop the test when it fails, since front() on an empty list is undefined.
        ASSERT_EQ(device.engine().pictures.size(), 1u);
        const auto& copy = device.engine().pictures.front();
        EXPECT_EQ(copy.target, platform::ToQRect(area));
        EXPECT_EQ(copy.size, platform::ToQRect(area).size());
        EXPECT_TRUE(copy.Replaces());
        EXPECT_EQ(device.engine().otherCalls, 0);
    }
}

TEST(MemDC, APrintingTargetIsDrawnOnDirectlyAndLeftOpen) {
    QImage target = Target();
    QPainter painter(&target);
    CDC dc(platform::ToHdc(&painter));
    // Makes an ordinary picture count as a printing target. It is set before the surface is built,
    // as is the text colour, which the surface must then show as its own.
    dc.m_bPrinting = platform::TRUE;
    dc.SetTextColor(kRed);
    {
        CMemDC_ mem(&dc, CRect(20, 10, 50, 40));
        EXPECT_EQ(mem.GetSafeHdc(), platform::ToHdc(&painter));
        EXPECT_TRUE(mem.IsPrinting());
        EXPECT_EQ(mem.GetTextColor(), kRed);
        mem.FillSolidRect(CRect(0, 0, 5, 5), kGreen);  // outside the area: no surface to cut it
        EXPECT_EQ(target.pixel(2, 2), Rgb(kGreen));
    }
    ASSERT_TRUE(dc.IsValid());
    EXPECT_TRUE(painter.isActive());
    // Draws after the surface has gone: its destructor must have left the borrowed handle and
    // painter usable.
    dc.FillSolidRect(CRect(90, 70, 100, 80), kYellow);
    painter.end();
    EXPECT_EQ(target.pixel(95, 75), Rgb(kYellow));
    EXPECT_EQ(target.pixel(30, 20), kUntouched) << "no copy of an area came afterwards";
}

TEST(MemDC, APdfPageStaysOpenAfterASurfaceOverIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    {
        // Writer and page live in this block, so both are gone before the file is read back.
        QPdfWriter writer(path);
        testing::CPrintDC page(&writer);
        ASSERT_TRUE(page.IsValid());
        ASSERT_TRUE(page.IsPrinting());
        {
            // An empty area over a printing page: the surface shares the page's handle, as it does
            // with a given area.
            CMemDC_ mem(&page, CRect());
            EXPECT_EQ(mem.GetSafeHdc(), page.GetSafeHdc());
            mem.FillSolidRect(CRect(10, 10, 200, 200), kGreen);
        }
        EXPECT_TRUE(page.IsValid());
        page.FillSolidRect(CRect(300, 300, 400, 400), kRed);
        EXPECT_TRUE(page.EndDoc());
        EXPECT_FALSE(page.IsValid());
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The line end after the word matters: without it "/Type /Pages", the node that lists the
    // pages, would match as well.
    EXPECT_TRUE(bytes.contains("/Type /Page\n") || bytes.contains("/Type /Page\r"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

// Block copies between contexts, whatever the pictures hold.
TEST(BlockCopy, ReplacesWhatWasThereClearPixelsTooAndLeavesThePainterAsItWas) {
    QImage source(4, 4, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    // The one pixel that is not clear; copied to 2, 2 it lands on (3, 3).
    source.setPixel(1, 1, qRgba(0, 0, 255, 255));
    QPainter sourcePainter(&source);
    CDC from(platform::ToHdc(&sourcePainter));

    QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
    target.fill(qRgb(255, 0, 0));
    QPainter painter(&target);
    CDC to(platform::ToHdc(&painter));
    EXPECT_TRUE(to.BitBlt(2, 2, 4, 4, &from, 0, 0, platform::SRCCOPY));
    // Read before end(). A mode left changed by the copy would alter how later drawing on this
    // painter mixes with what is there.
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    painter.end();
    // A clear source pixel wipes out the red; blending it over would have left the red standing.
    EXPECT_EQ(target.pixel(2, 2), qRgba(0, 0, 0, 0));
    EXPECT_EQ(target.pixel(3, 3), qRgba(0, 0, 255, 255));
    // This pixel and (6, 6) lie just outside the copied square, which covers 2 to 5 both ways.
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(6, 6), qRgb(255, 0, 0));
}

TEST(BlockCopy, OnlyThePartOfTheSourceOnItsPictureIsCopied) {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    platform::CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 4, 4));
    EXPECT_EQ(memory.SelectObject(&bitmap), nullptr);
    memory.FillSolidRect(CRect(0, 0, 4, 4), kGreen);

    QImage target = Target();
    QPainter painter(&target);
    CDC dc(platform::ToHdc(&painter));
    // Two columns and two rows of the wanted rectangle lie before the picture.
    EXPECT_TRUE(dc.BitBlt(10, 10, 6, 6, &memory, -2, -2, platform::SRCCOPY));
    painter.end();
    // Source columns -2 and -1 do not exist, so the copy starts at 10 + 2 = 12 and is 6 - 2 = 4
    // wide; the rows go the same way.
    EXPECT_EQ(Changed(target), QRect(12, 12, 4, 4));
    EXPECT_EQ(target.pixel(12, 12), Rgb(kGreen));
}

TEST(BlockCopy, WithinOnePictureTheAreasMayOverlap) {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    platform::CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 8, 1));
    memory.SelectObject(&bitmap);
    for (int x = 0; x < 8; ++x) {
        memory.FillSolidRect(CRect(x, 0, x + 1, 1), RGB(x * 10, 0, 0));
    }
    // Columns 0 to 6 move to 1 to 7. Copying in place from left to right would read pixels already
    // overwritten and spread column 0 over the row.
    EXPECT_TRUE(memory.BitBlt(1, 0, 7, 1, &memory, 0, 0, platform::SRCCOPY));
    for (int x = 1; x < 8; ++x) {
        // Column 7, for example, must hold 60, the value column 6 had before the copy.
        EXPECT_EQ(memory.GetPixel(x, 0), RGB((x - 1) * 10, 0, 0)) << x;
    }
}

TEST(BlockCopy, NothingWithoutAPictureToReadOrSomewhereToDraw) {
    CDC none;
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));  // no bitmap selected yet
    QImage target = Target();
    QPainter painter(&target);
    CDC dc(platform::ToHdc(&painter));
    // The four refusals: a source with no bitmap, a source with no handle, a null source, and a
    // destination with no handle.
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &memory, 0, 0, platform::SRCCOPY));
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &none, 0, 0, platform::SRCCOPY));
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, platform::SRCCOPY));
    EXPECT_FALSE(none.BitBlt(0, 0, 4, 4, &dc, 0, 0, platform::SRCCOPY));
    EXPECT_EQ(memory.GetPixel(0, 0), platform::CLR_INVALID);
    painter.end();
    EXPECT_EQ(Changed(target), QRect());
}

}  // namespace
}  // namespace zintra
