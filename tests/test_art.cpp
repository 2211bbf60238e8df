// The program's pictures, read the way the program reads them (from its resources), and the
// generator that draws them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Resources.h"

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so callers check for
// emptiness instead of an error. QFile takes ":/" resource paths and disk paths alike, which lets
// the tests read both kinds through this one function.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Bytes that are no PNG give a null image of size 0x0, which the size checks in the tests then
// catch. Converting to one unpremultiplied format lets pixels from different files be compared
// directly, and keeps the colour of nearly clear pixels, such as white at alpha 1.
QImage decode(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const char* path) {
    return decode(readAll(QString::fromLatin1(path)));
}

// The cast to uint8_t comes first because char may be signed: a byte of 0x80 or more would
// otherwise be sign-extended and fill the higher bytes with ones. The bytes 00 00 01 8D give 256 +
// 141 = 397. The caller makes sure that at + 3 is inside the array.
uint32_t bigEndian32(const QByteArray& b, int at) {
    return (uint32_t{static_cast<uint8_t>(b[at])} << 24) |
           (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) |
           uint32_t{static_cast<uint8_t>(b[at + 3])};
}

// The one-byte fields are held as int so that a failed check prints them as numbers and not as
// characters.
struct PngHeader {
    uint32_t width, height;
    int bitDepth, colourType, compression, filter, interlace;
};

// The PNG signature and the IHDR chunk, which must come first.
std::optional<PngHeader> pngHeader(const QByteArray& b) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the signature (8), the chunk's length (4), its type (4), its 13 data bytes and
    // its checksum (4). The size test stands first, so every later read, up to byte 28, is in
    // range. The checksum itself is not compared.
    if (b.size() < 33 || !b.startsWith(signature) || bigEndian32(b, 8) != 13 ||
        b.mid(12, 4) != "IHDR") {
        return std::nullopt;
    }
    // The chunk's data starts at byte 16: width and height take four bytes each, and the five
    // single-byte fields follow at 24 to 28.
    const auto byte = [&](int at) { return static_cast<int>(static_cast<uint8_t>(b[at])); };
    return PngHeader{bigEndian32(b, 16), bigEndian32(b, 20), byte(24), byte(25),
                     byte(26),           byte(27),           byte(28)};
}

// Empty when the two agree in every pixel, else where and how they first differ.
std::string firstDifference(const QImage& got, const QImage& want) {
    // Sizes are compared first, since the loop reads both images at the same coordinates. An image
    // that failed to decode is reported here as "size 0x0".
    if (got.size() != want.size()) {
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) +
               " instead of " + std::to_string(want.width()) + "x" + std::to_string(want.height());
    }
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y)) {
                // The colours are printed in hexadecimal as alpha, red, green, blue; leading zeros
                // are dropped, so a fully clear black pixel shows as "0".
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                       QString::number(got.pixel(x, y), 16).toStdString() + " instead of " +
                       QString::number(want.pixel(x, y), 16).toStdString();
            }
        }
    }
    return {};
}

struct Picture {
    const char* resource;
    const char* file;  // as makeart names it
    int width, height;
};

// Both the resource test and the generator test walk this table, so a picture added here must be
// linked under its resource path and drawn by makeart under its file name. An "@2x" entry has
// exactly twice the width and height of its plain one, as 397x89 and 794x178.
const Picture kPictures[] = {
    {":/PNG/136", "title.png", 397, 89},         {":/PNG/137", "close.png", 12, 11},
    {":/PNG/140", "minimize.png", 20, 20},       {":/ICON/128", "icon.png", 64, 64},
    {":/PNG/136@2x", "title@2x.png", 794, 178},  {":/PNG/137@2x", "close@2x.png", 24, 22},
    {":/PNG/140@2x", "minimize@2x.png", 40, 40},
};

// The icon at the other sizes a launcher asks for; installed, not among the program's resources.
struct IconFile {
    const char* file;
    int size;
};
const IconFile kIconFiles[] = {{"icon-48.png", 48}, {"icon-128.png", 128}, {"icon-256.png", 256}};

// ZINTRA_RES_DIR has to be a string literal, because it is joined with "/" at compile time. These
// files are read from disk, not from the linked resources.
QImage resFileImage(const char* file) {
    return decode(readAll(QStringLiteral(ZINTRA_RES_DIR "/") + QString::fromLatin1(file)));
}

TEST(ArtResources, EachPictureIsAnEightBitRgbaPngOfItsSize) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.resource);
        const QByteArray bytes = readAll(QString::fromLatin1(p.resource));
        // An ASSERT ends the whole test, so the pictures after a missing one go unchecked; the
        // EXPECT lines below report and carry on.
        ASSERT_FALSE(bytes.isEmpty()) << "not among the linked resources";
        const std::optional<PngHeader> h = pngHeader(bytes);
        ASSERT_TRUE(h.has_value()) << "no PNG header";
        EXPECT_EQ(h->width, static_cast<uint32_t>(p.width));
        EXPECT_EQ(h->height, static_cast<uint32_t>(p.height));
        EXPECT_EQ(h->bitDepth, 8);
        EXPECT_EQ(h->colourType, 6);  // RGBA
        EXPECT_EQ(h->compression, 0);
        EXPECT_EQ(h->filter, 0);
        EXPECT_EQ(h->interlace, 0);
        // The header can be right while the pixel data is damaged, so the picture is decoded in
        // full as well.
        const QImage image = decode(bytes);
        EXPECT_EQ(image.size(), QSize(p.width, p.height)) << "does not decode";
    }
}

// Every picture id in the program's one table of ids (IDB_ for pictures, IDR_ for the icon) is
// found among the linked resources under that number and decodes.
TEST(ArtResources, EveryIdInTheTableResolvesToADecodablePicture) {
    QFile table(QStringLiteral(ZINTRA_RES_DIR "/resource.h"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    // The groups are the whole name, the letter B or R, and the number: "#define IDB_X 7" would
    // give IDB_X, B and 7. A line with a hexadecimal value, a tab before the number or a trailing
    // comment does not match and is skipped.
    const QRegularExpression define(QStringLiteral("^#define (ID([BR])_\\w+) +(\\d+)$"));
    QStringList checked;
    while (!table.atEnd()) {
        // Trimming removes the line ending, so that the digits are the last thing on the line, as
        // the pattern demands.
        const QRegularExpressionMatch m =
            define.match(QString::fromLatin1(table.readLine()).trimmed());
        if (!m.hasMatch()) {
            continue;
        }
        SCOPED_TRACE(m.captured(1).toStdString());
        const QString type = m.captured(2) == u"B" ? QStringLiteral("PNG") : QStringLiteral("ICON");
        const QByteArray bytes = QByteArray::fromStdString(
            platform::FindResource(m.captured(3).toInt(), type.toStdU16String()));
        ASSERT_FALSE(bytes.isEmpty()) << "no " << type.toStdString() << " resource";
        EXPECT_FALSE(QImage::fromData(bytes).isNull()) << "does not decode";
        checked << m.captured(1);
    }
    // Without this the test would pass when the pattern matched no line at all, since the loop
    // would then check nothing.
    for (const char* id : {"IDB_TITLE", "IDB_CLOSE", "IDB_MINIMIZE", "IDR_MAINFRAME"}) {
        EXPECT_TRUE(checked.contains(QLatin1String(id))) << id << " not read from the table";
    }
}

// WCAG contrast ratio of two sRGB colours.
double contrast(QRgb a, QRgb b) {
    // Alpha is ignored, so the result only means something for opaque colours. It runs from 1 for
    // equal colours to 21 for black and white, (1 + 0.05) / (0 + 0.05), and the order of the two
    // arguments does not matter.
    const auto luminance = [](QRgb c) {
        const auto lin = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(TitleBanner, DrawsOnlyInsideItsAreaWithSoftEdgesAndLegibleColours) {
    struct Banner {
        const char* resource;
        int scale;
    };
    for (const Banner& b : {Banner{":/PNG/136", 1}, Banner{":/PNG/136@2x", 2}}) {
        SCOPED_TRACE(b.resource);
        const int k = b.scale;
        const QImage banner = resourceImage(b.resource);
        ASSERT_EQ(banner.size(), QSize(397 * k, 89 * k));
        // A QRect made from two points includes both of them, hence the - 1 after scaling: at
        // scale 1 it covers x 1 to 376 and y 2 to 73, at scale 2 x 2 to 753 and y 4 to 147.
        const QRect area(QPoint(1 * k, 2 * k), QPoint(377 * k - 1, 74 * k - 1));
        // Where the window lays its minimize and close glyphs over the banner (the banner sits
        // at (5, 7), the glyphs at (345, 4) and (370, 10)).
        const QRect underGlyphs[] = {QRect(340 * k, -3 * k, 20 * k, 20 * k),
                                     QRect(365 * k, 3 * k, 12 * k, 11 * k)};
        const QRgb background = qRgb(45, 45, 48);
        int visible = 0;
        int partial = 0;
        for (int y = 0; y < banner.height(); ++y) {
            for (int x = 0; x < banner.width(); ++x) {
                const QRgb px = banner.pixel(x, y);
                if (qAlpha(px) == 0) {
                    continue;
                }
                ++visible;
                partial += qAlpha(px) < 255 ? 1 : 0;
                // ASSERT rather than EXPECT: a misplaced drawing would otherwise print a message
                // for each of thousands of pixels.
                ASSERT_TRUE(area.contains(x, y)) << "visible pixel at " << x << "," << y;
                // The rectangles are window positions less the banner's own: (345, 4) - (5, 7) =
                // (340, -3) and (370, 10) - (5, 7) = (365, 3). The rows above the banner's top
                // edge simply never match.
                for (const QRect& glyph : underGlyphs) {
                    ASSERT_FALSE(glyph.contains(x, y)) << "under a glyph at " << x << "," << y;
                }
                // Only opaque pixels are measured, because what a soft edge shows is a mix of its
                // colour and the background.
                if (qAlpha(px) == 255) {
                    EXPECT_GE(contrast(px, background), 4.5) << "dim pixel at " << x << "," << y;
                }
            }
        }
        // The visible area grows with the square of the scale, so the limit is 2000 and then 8000.
        // Edges grow with their length only, so the limit for partial pixels is 500 and then 1000.
        EXPECT_GT(visible, 2000 * k * k);
        EXPECT_GT(partial, 500 * k);
        EXPECT_LT(partial, visible);
    }
}

// Each 2x pixel block averaged (premultiplied, as it would blend) into one pixel.
QImage halve(const QImage& image) {
    // Premultiplying keeps the colour of clear pixels out of the average. One opaque white pixel
    // and three clear ones sum to 255 in every channel and give (255 + 2) / 4 = 64: white at a
    // quarter of full opacity, not a dark grey. For this format pixel() and setPixel() pass the
    // premultiplied values as stored.
    const QImage pre = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage half(pre.width() / 2, pre.height() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            int sum[4] = {};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb px = pre.pixel(2 * x + dx, 2 * y + dy);
                    sum[0] += qRed(px);
                    sum[1] += qGreen(px);
                    sum[2] += qBlue(px);
                    sum[3] += qAlpha(px);
                }
            }
            // Adding 2 before dividing by 4 rounds to the nearest value. All four channels are
            // rounded alike, so no colour ends up above its alpha, which a premultiplied pixel
            // must not have.
            half.setPixel(
                x, y,
                qRgba((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4, (sum[3] + 2) / 4));
        }
    }
    return half;
}

// The largest difference in any channel between two premultiplied pictures of one size, and
// the mean difference over all channels.
struct Closeness {
    int largest = 0;
    double mean = 0;
};
// Both pictures must have the same size, since the second is read at the first one's coordinates.
// Premultiplied, two fully clear pixels count as equal whatever colour is stored in them.
Closeness closeness(const QImage& a, const QImage& b) {
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Closeness c;
    double total = 0;
    for (int y = 0; y < pa.height(); ++y) {
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb p = pa.pixel(x, y);
            const QRgb q = pb.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q),
                                qAlpha(p) - qAlpha(q)}) {
                c.largest = std::max(c.largest, std::abs(d));
                total += std::abs(d);
            }
        }
    }
    // Each pixel counts four times, once per channel. In a 12x11 picture one pixel that is opaque
    // white in one and clear in the other adds 4 * 255 / 528, about 1.9, to the mean. An empty
    // picture gives 0 / 0, a NaN, which fails any EXPECT_LT.
    c.mean = total / (4.0 * pa.width() * pa.height());
    return c;
}

int partlyTransparent(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            n += a > 0 && a < 255 ? 1 : 0;
        }
    }
    return n;
}

// The 2x pictures show the same design as the 1x ones, drawn anew at twice the size: averaged
// back down they give the 1x picture, and their anti-aliased edges stay one pixel wide, where
// blowing up the 1x pixels would make every soft edge pixel four.
TEST(SkinPictures, TwiceTheSizeAreTheSameDesignWithEdgesOfOnePixel) {
    struct Pair {
        const char* one;
        const char* two;
        bool softEdges;
    };
    // The minimize glyph is a bar of straight edges on whole pixels, so the soft edge comparison
    // is left out for it.
    const Pair pairs[] = {{":/PNG/136", ":/PNG/136@2x", true},
                          {":/PNG/137", ":/PNG/137@2x", true},
                          {":/PNG/140", ":/PNG/140@2x", false}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.two);
        const QImage one = resourceImage(p.one);
        const QImage two = resourceImage(p.two);
        ASSERT_EQ(two.size(), one.size() * 2);
        const Closeness c = closeness(halve(two), one);
        // The mean catches a shift or recolouring of the whole picture, the largest difference a
        // small part that is missing or added.
        EXPECT_LT(c.mean, 8.0);
        EXPECT_LE(c.largest, 96);
        if (p.softEdges) {
            EXPECT_GT(partlyTransparent(one), 0);
            // Twice the size means edges twice as long, so about twice as many partial pixels,
            // while enlarged 1x pixels would give exactly four times as many. The factor 3 lies
            // between: with 100 at 1x, about 200 passes and 400 fails.
            EXPECT_LT(partlyTransparent(two), 3 * partlyTransparent(one));
        }
    }
}

TEST(AppIcon, EachLauncherSizeIsTheSameDesign) {
    const QImage icon = resourceImage(":/ICON/128");
    for (const IconFile& f : kIconFiles) {
        SCOPED_TRACE(f.file);
        const QByteArray bytes =
            readAll(QStringLiteral(ZINTRA_RES_DIR "/") + QString::fromLatin1(f.file));
        const std::optional<PngHeader> h = pngHeader(bytes);
        ASSERT_TRUE(h.has_value()) << "no PNG header";
        EXPECT_EQ(h->width, static_cast<uint32_t>(f.size));
        EXPECT_EQ(h->height, static_cast<uint32_t>(f.size));
        EXPECT_EQ(h->bitDepth, 8);
        EXPECT_EQ(h->colourType, 6);
        const QImage image = decode(bytes);
        // Clear corners around a rounded square, opaque in the middle.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(f.size - 1, f.size - 1)), 0);
        EXPECT_EQ(qAlpha(image.pixel(f.size / 2, f.size / 2)), 255);
        // Smoothly scaled to 64, it looks like the program's own icon.
        const QImage at64 = image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Only the mean is limited, because resampling may change single pixels along an edge a
        // good deal.
        EXPECT_LT(closeness(at64, icon).mean, 12.0);
    }
}

// The scalable icon, drawn by an SVG renderer, gives the pixels makeart draws at 256.
TEST(AppIcon, ScalableIconDrawsLikeThePixelIcon) {
    QSvgRenderer svg(QStringLiteral(ZINTRA_RES_DIR "/icon.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 64, 64));
    QImage drawn(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the renderer paints only the shapes, so the
    // background must be cleared first.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // Without a target rectangle the view box is fitted to the whole image, so its 64 units become
    // 256 pixels, a factor of 4.
    svg.render(&painter);
    painter.end();
    // Only anti-aliasing may differ: a part filled or left out would differ by 255.
    const Closeness c = closeness(drawn, resFileImage("icon-256.png"));
    EXPECT_LT(c.mean, 1.0);
    EXPECT_LE(c.largest, 160);
}

TEST(MinimizeGlyph, IsAWhiteBarWithAFaintLineBelow) {
    const QImage glyph = resourceImage(":/PNG/140");
    QImage want(20, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The bar is 14 columns wide (3 to 16) and 4 rows high (13 to 16), with the faint line
            // in row 17 directly under it.
            const bool inColumns = x >= 3 && x <= 16;
            QRgb px = qRgba(0, 0, 0, 0);
            if (inColumns && y >= 13 && y <= 16) {
                px = qRgba(255, 255, 255, 255);
            } else if (inColumns && y == 17) {
                px = qRgba(255, 255, 255, 1);
            }
            want.setPixel(x, y, px);
        }
    }
    // The comparison is exact, so the clear pixels must also be stored as all zeros, not as some
    // colour with alpha 0.
    EXPECT_EQ(firstDifference(glyph, want), "");
}

// Distance of a pixel's centre from the close glyph's two corner-to-corner lines, the smaller one.
double distanceFromDiagonals(int x, int y) {
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    // This is the length of both lines' normal vectors, (11, -12) and (11, 12), about 16.28.
    // Dividing by it turns the line equations below into distances in pixels.
    const double len = std::sqrt(12.0 * 12.0 + 11.0 * 11.0);
    const double falling = std::abs(11 * cx - 12 * cy) / len;       // (0,0) to (12,11)
    const double rising = std::abs(11 * cx + 12 * cy - 132) / len;  // (12,0) to (0,11)
    // Pixel (5, 5) has its centre at (5.5, 5.5), so both lines give 5.5 / 16.28, about 0.34:
    // inside an arm. Pixel (5, 0) gives 54.5 / 16.28, about 3.35, and 65.5 / 16.28, about 4.02;
    // the smaller, 3.35, puts it in a notch.
    return std::min(falling, rising);
}

TEST(CloseGlyph, IsABroadWhiteCrossFromCornerToCorner) {
    const QImage glyph = resourceImage(":/PNG/137");
    ASSERT_EQ(glyph.size(), QSize(12, 11));
    const auto isCorner = [](int x, int y) { return (x == 0 || x == 11) && (y == 0 || y == 10); };
    int partial = 0;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 12; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            const QRgb px = glyph.pixel(x, y);
            const double d = distanceFromDiagonals(x, y);
            // Corners are tested first because they lie almost on a diagonal (about 0.03 away for
            // the top left one) and would otherwise be required to be visible.
            if (isCorner(x, y)) {
                EXPECT_EQ(qAlpha(px), 0) << "corner";
            } else if (d < 2.0) {
                // The arms run along the diagonals and are at least 4 pixels across; what is
                // clear lies in the notches between them.
                EXPECT_GT(qAlpha(px), 0) << "gap in an arm";
            }
            if (qAlpha(px) > 0) {
                EXPECT_EQ(qRgb(qRed(px), qGreen(px), qBlue(px)), qRgb(255, 255, 255));
            }
            partial += qAlpha(px) > 0 && qAlpha(px) < 255 ? 1 : 0;
        }
    }
    EXPECT_GT(partial, 0) << "edges not anti-aliased";

    struct Spot {
        const char* where;
        int x, y, alpha;
    };
    // The width of 12 has no middle column, so columns 5 and 6 are both checked; the height of 11
    // has the middle row 5.
    const Spot spots[] = {
        {"centre", 5, 5, 255},   {"centre", 6, 5, 255},      {"top notch", 5, 0, 0},
        {"top notch", 6, 0, 0},  {"bottom notch", 5, 10, 0}, {"bottom notch", 6, 10, 0},
        {"left notch", 0, 5, 0}, {"right notch", 11, 5, 0},
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(qAlpha(glyph.pixel(s.x, s.y)), s.alpha) << s.where << " at " << s.x << "," << s.y;
    }
}

// The images of an .ico as written for the Windows build, in the directory's order: 32-bit
// bitmaps with alpha, or PNG. Empty when the file is not such an .ico.
QList<QImage> decodeIco(const QByteArray& ico) {
    // The format stores its numbers with the low byte first: the bytes 00 01 are 256. The casts
    // keep bytes of 0x80 and above from turning negative.
    const auto le16 = [&](qsizetype at) {
        return static_cast<int>(static_cast<uint8_t>(ico[at]) |
                                (static_cast<uint8_t>(ico[at + 1]) << 8));
    };
    const auto le32 = [&](qsizetype at) { return le16(at) | (le16(at + 2) << 16); };
    // The file starts with a zero, the type 1 for icons and the number of images, two bytes each.
    // A directory of 16 bytes per image follows, which is where the 6 + 16 * count below comes
    // from.
    if (ico.size() < 6 || le16(0) != 0 || le16(2) != 1) {
        return {};
    }
    const int count = le16(4);
    if (ico.size() < 6 + 16 * count) {
        return {};
    }
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        // Only the byte count and the position are taken from the directory entry. Width and
        // height come from the image itself, since the entry has one byte for each and writes 256
        // as 0.
        const int size = le32(entry + 8);
        const int offset = le32(entry + 12);
        if (offset + size > ico.size()) {
            return {};
        }
        const QByteArray bytes = ico.mid(offset, size);
        if (bytes.startsWith("\x89PNG")) {
            images.append(decode(bytes).convertToFormat(QImage::Format_ARGB32));
            continue;
        }
        // The bitmap's header is 40 bytes long, with the width at 4, the height at 8 and the bits
        // per pixel at 14. The height counts the colour rows and the mask rows together, so a 32
        // pixel icon stores 64 and is halved here.
        const int w = le32(offset + 4);
        const int h = le32(offset + 8) / 2;
        // The size test keeps the pixel loop inside this entry: 32x32 needs 40 + 4096 = 4136
        // bytes. The mask behind the pixels is not read, as the alpha channel already says what is
        // clear.
        if (le16(offset + 14) != 32 || size < 40 + w * h * 4) {
            return {};
        }
        QImage image(w, h, QImage::Format_ARGB32);
        const char* pixels = ico.constData() + offset + 40;
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                const auto* p = reinterpret_cast<const uint8_t*>(pixels + (row * w + x) * 4);
                // Rows are stored bottom first, so row 0 goes to y = h - 1, and each pixel is
                // stored as blue, green, red, alpha. At 32 bits per pixel rows need no padding, so
                // row * w + x finds the pixel directly.
                image.setPixel(x, h - 1 - row, qRgba(p[2], p[1], p[0], p[3]));
            }
        }
        images.append(image);
    }
    return images;
}

// Windows asks for 16, 32, 48 and 256 pixels; each is the launchers' design at that size, the
// ones the launchers have too pixel for pixel.
TEST(AppIcon, WindowsIconFileHoldsTheIconAtEachWindowsSize) {
    const QList<QImage> images = decodeIco(readAll(QStringLiteral(ZINTRA_RES_DIR "/zintra.ico")));
    // An icon file that is missing or malformed gives an empty list and stops here, before the
    // images are indexed.
    ASSERT_EQ(images.size(), 4);
    const int sizes[] = {16, 32, 48, 256};
    const QImage icon = resourceImage(":/ICON/128");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sizes[i]);
        const QImage& image = images[i];
        ASSERT_EQ(image.size(), QSize(sizes[i], sizes[i]));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(sizes[i] / 2, sizes[i] / 2)), 255);
        // The program's own icon smoothly scaled to that size looks like it.
        const QImage scaled =
            icon.scaled(sizes[i], sizes[i], Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(closeness(image, scaled).mean, 12.0);
    }
    // Images 2 and 3 are the 48 and 256 pixel ones by the order of sizes checked above.
    EXPECT_EQ(firstDifference(images[2], resFileImage("icon-48.png")), "");
    EXPECT_EQ(firstDifference(images[3], resFileImage("icon-256.png")), "");
}

#ifdef ZINTRA_MAKEART

int runMakeart(const QStringList& args) {
    QProcess makeart;
    makeart.start(QStringLiteral(ZINTRA_MAKEART), args);
    // A program that does not start, runs longer than 60 seconds or crashes gives -1, so 0 is
    // returned only after a normal exit with code 0.
    if (!makeart.waitForFinished(60000) || makeart.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return makeart.exitCode();
}

TEST(Makeart, RedrawsTheCommittedPictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(runMakeart({dir.path()}), 0);
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.file);
        // PNG files are compared by pixels, because another zlib or libpng version may compress
        // the same picture into different bytes. The SVG and the .ico further down must match byte
        // for byte.
        const QImage drawn = decode(readAll(dir.filePath(QString::fromLatin1(p.file))));
        EXPECT_EQ(firstDifference(drawn, resourceImage(p.resource)), "");
    }
    for (const IconFile& f : kIconFiles) {
        SCOPED_TRACE(f.file);
        const QImage drawn = decode(readAll(dir.filePath(QString::fromLatin1(f.file))));
        EXPECT_EQ(firstDifference(drawn, resFileImage(f.file)), "");
    }
    const QByteArray svg = readAll(dir.filePath(QStringLiteral("icon.svg")));
    // readAll gives an empty array for a missing file, so without this check two missing files
    // would count as equal. The same goes for the .ico.
    EXPECT_FALSE(svg.isEmpty());
    EXPECT_EQ(svg, readAll(QStringLiteral(ZINTRA_RES_DIR "/icon.svg")));
    const QByteArray ico = readAll(dir.filePath(QStringLiteral("zintra.ico")));
    EXPECT_FALSE(ico.isEmpty());
    EXPECT_EQ(ico, readAll(QStringLiteral(ZINTRA_RES_DIR "/zintra.ico")));
}

TEST(Makeart, FailsWithoutAnOutputDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_NE(runMakeart({}), 0);
    EXPECT_NE(runMakeart({dir.filePath(QStringLiteral("missing"))}), 0);
    // The generator must not create the missing directory and draw into it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/title.png"))));
}

#else

// Keeps the same test name as in a build with the generator, so the test is listed as skipped
// instead of silently disappearing.
TEST(Makeart, RedrawsTheCommittedPictures) {
    GTEST_SKIP() << "built without the artwork generator (ZINTRA_BUILD_TOOLS=OFF)";
}

#endif

}  // namespace
