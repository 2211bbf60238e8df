// The painted window, read pixel by pixel from an offscreen grab.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "WindowAccess.h"
#include "platform/Resources.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/IconQt.h"
#include "ui/Skin.h"
#include "ui/ZintraDlg.h"

namespace zintra {
namespace {

using testing::Q;

QRgb Rgb(platform::COLORREF c) {
    return qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

QImage Png(int id, int scale = 1) {
    QImage image;
    image.loadFromData(QByteArray::fromStdString(platform::FindResource(id, u"PNG", scale)), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Each test builds its own window, optionally with the pictures looked up somewhere else.
class Skin : public ::testing::Test {
protected:
    void TearDown() override { platform::SetResourceRoot(u":"); }

    QImage Paint() {
        dlg = std::make_unique<CzintraDlg>();
        dlg->Create();
        return Q(*dlg)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The window painted for a screen of `ratio` device pixels per logical pixel.
    QImage PaintAt(qreal ratio) {
        dlg = std::make_unique<CzintraDlg>();
        dlg->Create();
        const QSize size = (QSizeF(Q(*dlg)->size()) * ratio).toSize();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        Q(*dlg)->render(&image);
        image.setDevicePixelRatio(1);
        return image.convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<CzintraDlg> dlg;
};

void ExpectFrameAndBackground(const QImage& shot) {
    const int w = shot.width();
    const int h = shot.height();
    ASSERT_EQ(QSize(w, h), QSize(393, 127));
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(shot.pixel(x, 0), Rgb(CLR_SKIN_FRAME)) << x;
        EXPECT_EQ(shot.pixel(x, h - 1), Rgb(CLR_SKIN_FRAME)) << x;
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(shot.pixel(0, y), Rgb(CLR_SKIN_FRAME)) << y;
        EXPECT_EQ(shot.pixel(w - 1, y), Rgb(CLR_SKIN_FRAME)) << y;
    }
    // Ground where nothing else is drawn: inside the frame, below the banner, around the controls.
    for (const QPoint p : {QPoint(1, 1), QPoint(391, 1), QPoint(1, 125), QPoint(391, 125),
                           QPoint(200, 83), QPoint(295, 100), QPoint(386, 100), QPoint(100, 120)}) {
        EXPECT_EQ(shot.pixel(p), Rgb(CLR_SKIN_BACK)) << p.x() << "," << p.y();
    }
}

void ExpectControls(const QImage& shot) {
    // The address box's inside in the control colour, the button's edges and face.
    EXPECT_EQ(shot.pixel(100, 92), Rgb(CLR_SKIN_CONTROL));
    EXPECT_EQ(shot.pixel(299, 86), Rgb(CLR_SKIN_HIGHLIGHT));
    EXPECT_EQ(shot.pixel(379, 86), Rgb(CLR_SKIN_SHADOW));
    EXPECT_EQ(shot.pixel(299, 113), Rgb(CLR_SKIN_SHADOW));
    EXPECT_EQ(shot.pixel(301, 88), Rgb(CLR_SKIN_CONTROL));
}

// Every pixel of a picture drawn at (x0, y0) over the dark ground: opaque ones show the picture's
// colour, clear ones the ground, the rest lie between the two. The frame, `frame` pixels wide,
// lies over it.
void ExpectPicture(const QImage& shot, const QImage& png, int x0, int y0, const QRegion& skip = {},
                   int frame = 1) {
    int opaque = 0;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            const QPoint at(x0 + x, y0 + y);
            if (!QRect(frame, frame, shot.width() - 2 * frame, shot.height() - 2 * frame)
                     .contains(at) ||
                skip.contains(at)) {
                continue;
            }
            const QRgb src = png.pixel(x, y);
            const QRgb got = shot.pixel(at);
            const QRgb ground = Rgb(CLR_SKIN_BACK);
            if (qAlpha(src) == 255) {
                ++opaque;
                ASSERT_EQ(got, qRgb(qRed(src), qGreen(src), qBlue(src))) << at.x() << "," << at.y();
            } else if (qAlpha(src) == 0) {
                ASSERT_EQ(got, ground) << at.x() << "," << at.y();
            } else {
                using Channel = int (*)(QRgb);
                for (const Channel channel : std::array<Channel, 3>{qRed, qGreen, qBlue}) {
                    const int lo = std::min(channel(src), channel(ground)) - 1;
                    const int hi = std::max(channel(src), channel(ground)) + 1;
                    ASSERT_GE(channel(got), lo) << at.x() << "," << at.y();
                    ASSERT_LE(channel(got), hi) << at.x() << "," << at.y();
                }
            }
        }
    }
    EXPECT_GT(opaque, 0);
}

const QRect kCloseRect(370, 10, 12, 11);
const QRect kMinimizeRect(345, 4, 20, 20);

TEST_F(Skin, PaintsFrameGroundBannerAndGlyphs) {
    const QImage shot = Paint();
    ExpectFrameAndBackground(shot);
    ExpectControls(shot);
    // The banner lies under the glyphs' rectangles only where it is clear.
    ExpectPicture(shot, Png(136), 5, 7,
                  QRegion(kCloseRect) + kMinimizeRect + Q(dlg->AddressBox())->geometry() +
                      Q(dlg->DownloadButton())->geometry());
    ExpectPicture(shot, Png(137), 370, 10);
    ExpectPicture(shot, Png(140), 345, 4);
    EXPECT_EQ(shot.pixel(348, 17), qRgb(255, 255, 255));  // minimize bar, first pixel
    EXPECT_EQ(shot.pixel(361, 20), qRgb(255, 255, 255));  // and last
    EXPECT_EQ(shot.pixel(375, 15), qRgb(255, 255, 255));  // centre of the cross
    EXPECT_EQ(shot.pixel(370, 10), Rgb(CLR_SKIN_BACK));   // its clear corner
}

// At twice the density the window is the same layout at twice the size, and its pictures are
// the 2x ones laid down pixel for pixel: nothing resampled, every edge as sharp as at 1x.
TEST_F(Skin, AtTwiceTheDensityPaintsTheTwiceSizedPicturesPixelForPixel) {
    const QImage shot = PaintAt(2);
    ASSERT_EQ(shot.size(), QSize(786, 254));
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(785, 0), QPoint(784, 253)}) {
        EXPECT_EQ(shot.pixel(p), Rgb(CLR_SKIN_FRAME)) << p.x() << "," << p.y();
    }
    for (const QPoint p : {QPoint(2, 2), QPoint(783, 251), QPoint(400, 166)}) {
        EXPECT_EQ(shot.pixel(p), Rgb(CLR_SKIN_BACK)) << p.x() << "," << p.y();
    }
    const QRegion controls = QRegion(QRect(Q(dlg->AddressBox())->geometry().topLeft() * 2,
                                           Q(dlg->AddressBox())->geometry().size() * 2)) +
                             QRect(Q(dlg->DownloadButton())->geometry().topLeft() * 2,
                                   Q(dlg->DownloadButton())->geometry().size() * 2);
    ExpectPicture(shot, Png(136, 2), 10, 14,
                  controls + QRect(kCloseRect.topLeft() * 2, kCloseRect.size() * 2) +
                      QRect(kMinimizeRect.topLeft() * 2, kMinimizeRect.size() * 2),
                  2);
    ExpectPicture(shot, Png(137, 2), 740, 20, {}, 2);
    ExpectPicture(shot, Png(140, 2), 690, 8, {}, 2);
    // The 2x pictures' soft edges, laid down exactly: the same colour as the picture over the
    // ground, not a blend of neighbouring pixels.
    const QImage close2x = Png(137, 2);
    int soft = 0;
    for (int y = 0; y < close2x.height(); ++y) {
        for (int x = 0; x < close2x.width(); ++x) {
            const int a = qAlpha(close2x.pixel(x, y));
            if (a == 0 || a == 255) {
                continue;
            }
            ++soft;
            const int ground = qRed(Rgb(CLR_SKIN_BACK));
            const int want = (255 * a + ground * (255 - a) + 127) / 255;
            EXPECT_NEAR(qRed(shot.pixel(740 + x, 20 + y)), want, 1) << x << "," << y;
        }
    }
    EXPECT_GT(soft, 0);
}

TEST_F(Skin, AtOneAndAHalfTimesTheDensityThePicturesStayInPlace) {
    const QImage shot = PaintAt(1.5);
    ASSERT_EQ(shot.size(), QSize(590, 191));
    // The centres of the cross and of the minimize bar, and clear ground between them.
    EXPECT_EQ(shot.pixel(qRound(376 * 1.5), qRound(15.5 * 1.5)), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(qRound(355 * 1.5), qRound(19 * 1.5)), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(qRound(367 * 1.5), qRound(15 * 1.5)), Rgb(CLR_SKIN_BACK));
}

TEST_F(Skin, WithoutTheTwiceSizedPicturesTheOnesAtOneTimeStandIn) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("PNG")));
    for (const char* id : {"136", "137", "140"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/PNG/") + QLatin1String(id),
                                root.path() + QStringLiteral("/PNG/") + QLatin1String(id)));
    }
    platform::SetResourceRoot(root.path().toStdU16String());
    const QImage shot = PaintAt(2);
    platform::SetResourceRoot(u":");
    // The 1x close glyph's opaque centre pixels cover 2 x 2 device pixels each.
    EXPECT_EQ(shot.pixel(2 * 375, 2 * 15), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(2 * 375 + 1, 2 * 15 + 1), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(2 * 350, 2 * 18), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(2 * 370, 2 * 10), Rgb(CLR_SKIN_BACK));
}

TEST_F(Skin, WithoutAnyPictureTheRestIsStillDrawn) {
    platform::SetResourceRoot(u"/nonexistent-zintra-resources");
    const QImage shot = Paint();
    ExpectFrameAndBackground(shot);
    ExpectControls(shot);
    for (const QPoint p : {QPoint(375, 15), QPoint(350, 18)}) {
        EXPECT_EQ(shot.pixel(p), Rgb(CLR_SKIN_BACK));
    }
    for (int y = 9; y <= 80; ++y) {
        for (int x = 6; x <= 381; ++x) {
            ASSERT_EQ(shot.pixel(x, y), Rgb(CLR_SKIN_BACK)) << x << "," << y;
        }
    }
}

TEST_F(Skin, WithoutTheBannerTheGlyphsAreStillDrawn) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("PNG")));
    for (const char* id : {"137", "140"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/PNG/") + QLatin1String(id),
                                root.path() + QStringLiteral("/PNG/") + QLatin1String(id)));
    }
    platform::SetResourceRoot(root.path().toStdU16String());
    const QImage shot = Paint();
    ExpectFrameAndBackground(shot);
    platform::SetResourceRoot(u":");
    ExpectPicture(shot, Png(137), 370, 10);
    ExpectPicture(shot, Png(140), 345, 4);
    EXPECT_EQ(shot.pixel(100, 40), Rgb(CLR_SKIN_BACK));
}

TEST_F(Skin, UndecodablePictureIsLeftOut) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("PNG")));
    QFile broken(root.path() + QStringLiteral("/PNG/136"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n not really");
    broken.close();
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/PNG/137"), root.path() + QStringLiteral("/PNG/137")));
    platform::SetResourceRoot(root.path().toStdU16String());
    const QImage shot = Paint();
    platform::SetResourceRoot(u":");
    ExpectFrameAndBackground(shot);
    ExpectPicture(shot, Png(137), 370, 10);
    EXPECT_EQ(shot.pixel(100, 40), Rgb(CLR_SKIN_BACK));
}

TEST(SkinMinimized, IconIsCentredByTheTruncatingRule) {
    struct Case {
        int cw, ch, iw, ih;
        platform::CPoint at;
    };
    for (const Case c : {Case{100, 50, 32, 32, {34, 9}}, Case{0, 0, 32, 32, {-15, -15}},
                         Case{393, 127, 32, 32, {181, 48}}, Case{31, 31, 32, 32, {0, 0}},
                         Case{1, 1, 32, 32, {-15, -15}}}) {
        EXPECT_EQ(MinimizedIconOrigin(c.cw, c.ch, c.iw, c.ih), c.at) << c.cw << "x" << c.ch;
    }
}

TEST_F(Skin, MinimizedWindowPaintsOnlyTheIcon) {
    Paint();
    Q(*dlg)->showMinimized();
    ASSERT_TRUE(dlg->IsIconic());
    const QImage shot = Q(*dlg)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage icon = platform::ToQIcon(dlg->AppIcon()).pixmap(QSize(32, 32), 1.0).toImage();
    const QPoint at = platform::ToQPoint(MinimizedIconOrigin(393, 127, 32, 32));
    const QRgb iconCentre = icon.pixel(16, 16);
    ASSERT_EQ(qAlpha(iconCentre), 255);
    EXPECT_EQ(shot.pixel(at + QPoint(16, 16)), iconCentre | 0xFF000000u);
    // No frame and no banner in this branch.
    EXPECT_NE(shot.pixel(0, 0), Rgb(CLR_SKIN_FRAME));
    EXPECT_NE(shot.pixel(1, 1), Rgb(CLR_SKIN_BACK));
}

TEST_F(Skin, ControlColours) {
    Paint();
    QPainter none;
    struct Case {
        platform::UINT kind;
        bool skinBrush;
    };
    const platform::HBRUSH first = [&] {
        platform::CDC dc(platform::ToHdc(&none));
        return dlg->OnCtlColor(&dc, dlg->AddressBox()->GetSafeHwnd(), platform::CTLCOLOR_EDIT);
    }();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Color(), CLR_SKIN_CONTROL);
    for (const Case c :
         {Case{platform::CTLCOLOR_MSGBOX, true}, Case{platform::CTLCOLOR_EDIT, true},
          Case{platform::CTLCOLOR_DLG, true}, Case{platform::CTLCOLOR_LISTBOX, false},
          Case{platform::CTLCOLOR_BTN, false}, Case{platform::CTLCOLOR_SCROLLBAR, false},
          Case{platform::CTLCOLOR_STATIC, false}}) {
        platform::CDC dc(platform::ToHdc(&none));
        const platform::HBRUSH brush =
            dlg->OnCtlColor(&dc, dlg->AddressBox()->GetSafeHwnd(), c.kind);
        EXPECT_EQ(brush == first, c.skinBrush) << c.kind;
        if (c.kind == platform::CTLCOLOR_EDIT || c.kind == platform::CTLCOLOR_MSGBOX) {
            EXPECT_EQ(dc.GetTextColor(), CLR_SKIN_TEXT);
            EXPECT_EQ(dc.GetBkColor(), CLR_SKIN_CONTROL);
        }
        if (c.kind == platform::CTLCOLOR_DLG) {
            EXPECT_EQ(dc.GetBkMode(), platform::TRANSPARENT);
        }
    }
    // The box shows light grey text on the control colour.
    Q(dlg->AddressBox())->setText(QStringLiteral("WWWWWWWW"));
    const QImage box = Q(dlg->AddressBox())->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Anti-aliased strokes: the lightest pixel is the text colour or a little darker, never
    // lighter.
    int lightest = 0;
    for (int y = 2; y < box.height() - 2; ++y) {
        for (int x = 2; x < box.width() - 2; ++x) {
            lightest = std::max(lightest, qGray(box.pixel(x, y)));
        }
    }
    EXPECT_GE(lightest, 150);
    EXPECT_LE(lightest, 179);
    EXPECT_EQ(box.pixel(box.width() - 10, box.height() / 2), Rgb(CLR_SKIN_CONTROL));
}

}  // namespace
}  // namespace zintra
