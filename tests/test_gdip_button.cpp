// The image button's looks, composed once over the parent's pixels; the draw table; the image
// operations; and the one block copy a paint makes.
#include <gtest/gtest.h>

#include <QFile>

#include "ImageButtonFixture.h"
#include "RecordingPaintDevice.h"
#include "platform/Resources.h"

using zintra::testing::Q;

namespace zintra {
namespace {

using platform::CDC;
using testing::Brightened;
using testing::ImageButtonTest;
using testing::Noise;
using testing::Transparent;

using Looks = ImageButtonTest;

std::string At(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// Within one level in each colour: the matrix works in single precision, and a value that
// falls just on a half rounds either way.
::testing::AssertionResult Near(QRgb got, QRgb want) {
    // Only red, green and blue are compared; a difference in alpha alone passes.
    if (std::abs(qRed(got) - qRed(want)) <= 1 && std::abs(qGreen(got) - qGreen(want)) <= 1 &&
        std::abs(qBlue(got) - qBlue(want)) <= 1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << std::hex << "got " << got << ", want " << want << " within one level";
}

// Source-over of a straight colour with alpha a (0..255) onto an opaque ground, per channel.
int Over(int colour, int alpha, int ground) {
    // For example colour 13 with alpha 128 on a ground of 100 gives (13 * 128 + 100 * 127) / 255 =
    // 56.3, so 56. Dividing by 255.0 keeps the fraction that lround needs.
    return static_cast<int>(std::lround((colour * alpha + ground * (255 - alpha)) / 255.0));
}

TEST_F(Looks, HotRaisesEachColourAndKeepsAlpha) {
    QImage image = Transparent(64, 64);
    // Four probe pixels: opaque values on both sides of the point where brightening saturates, a
    // half clear black, and a white that is fully clear. The rest of the image stays transparent,
    // so the backdrop shows there.
    image.setPixel(0, 0, qRgba(0, 128, 231, 255));
    image.setPixel(1, 0, qRgba(230, 255, 64, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 128));
    image.setPixel(3, 0, qRgba(255, 255, 255, 0));
    ASSERT_TRUE(gdip.LoadMainImage(Write(image)));
    // Loading an image does not compose the looks; painting does. Without this grab the surfaces
    // read below would not be built yet.
    Grab();
    const QImage hot = Picture(gdip.m_dcHot);
    const QImage normal = Picture(gdip.m_dcNormal);
    // 0 → 0.05, about 0.5 → 0.575, from about 0.905 up → 1.
    EXPECT_EQ(hot.pixel(0, 0), qRgb(13, 147, 255));
    // Each channel becomes 1.05 times its value plus 12.75, capped at 255: 64 gives 79.95, so 80,
    // and 230 gives 254.25, so 254. One step higher, 231 gives 255.3 and is capped, as in the
    // pixel before.
    EXPECT_EQ(hot.pixel(1, 0), qRgb(254, 255, 80));
    // Alpha is the same before and after: the raised black blends as the black does.
    const QRgb ground = Ground(2, 0);
    // Black stays 0 in the normal look and becomes 13 in the hot one, and both are blended with
    // the same alpha of 128. Had the hot look changed alpha too, its result would drift away from
    // Over() by more than the one level allowed.
    for (const auto& [picture, colour] : {std::pair{normal, 0}, std::pair{hot, 13}}) {
        const QRgb px = picture.pixel(2, 0);
        EXPECT_NEAR(qRed(px), Over(colour, 128, qRed(ground)), 1);
        EXPECT_NEAR(qGreen(px), Over(colour, 128, qGreen(ground)), 1);
        EXPECT_NEAR(qBlue(px), Over(colour, 128, qBlue(ground)), 1);
    }
    EXPECT_EQ(hot.pixel(3, 0), Ground(3, 0)) << "a clear pixel stays clear";
    EXPECT_EQ(hot.pixel(40, 40), Ground(40, 40));
}

TEST_F(Looks, GreyOfPureRedIsThreeTenths) {
    QImage image = Transparent(64, 64);
    image.fill(qRgba(255, 0, 0, 255));
    image.setPixel(5, 5, qRgba(255, 0, 0, 100));
    ASSERT_TRUE(gdip.LoadMainImage(Write(image)));
    Grab();
    const QImage grey = Picture(gdip.m_dcDisabled);
    // Red alone weighs 0.3, and 0.3 * 255 = 76.5 is rounded up to 77 in all three channels.
    EXPECT_EQ(grey.pixel(10, 10), qRgb(77, 77, 77));
    EXPECT_EQ(grey.pixel(63, 63), qRgb(77, 77, 77));
    const QRgb px = grey.pixel(5, 5);
    // The grey is applied to the image before it is blended, so the backdrop shining through the
    // half clear pixel keeps its own colours.
    EXPECT_NEAR(qRed(px), Over(77, 100, qRed(Ground(5, 5))), 1);
    EXPECT_NEAR(qBlue(px), Over(77, 100, qBlue(Ground(5, 5))), 1);
}

TEST_F(Looks, PressedIsOnePixelRightAndDownOverTheBackdrop) {
    const QImage image = Noise(64, 64, 1);
    ASSERT_TRUE(gdip.LoadMainImage(Write(image)));
    Grab();
    const QImage normal = Picture(gdip.m_dcNormal);
    const QImage pressed = Picture(gdip.m_dcPressed);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            SCOPED_TRACE(At(x, y));
            // An exact comparison with the source works only because the noise image is opaque;
            // with any transparency the backdrop would be mixed in.
            ASSERT_EQ(normal.pixel(x, y), image.pixel(x, y));
            if (x == 0 || y == 0) {
                ASSERT_EQ(pressed.pixel(x, y), Ground(x, y));
            } else {
                // Pixel (10, 20) of the pressed look is (9, 19) of the image. The image's last
                // column and row are pushed off the surface, while the first column and row are
                // left to the backdrop.
                ASSERT_EQ(pressed.pixel(x, y), image.pixel(x - 1, y - 1));
            }
        }
    }
}

TEST_F(Looks, ALargerImageIsCutAndASmallerOneHasTheBackdropAround) {
    // One size is larger both ways, one smaller both ways, and one fills the width but not the
    // height, so that each direction is seen to be handled by itself.
    for (const QSize size : {QSize(80, 90), QSize(40, 30), QSize(64, 20)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        testing::PatternDlg dlg2;
        auto* control = new QPushButton(Q(dlg2));
        // The same place as the fixture's button, because Ground() is used for the expected
        // backdrop of this one too.
        control->setGeometry(QRect(kAt, QSize(kSize, kSize)));
        // Declared after the dialog, so it is destroyed first, while the control it is bound to
        // still exists.
        testing::ProbeButton fresh;
        ASSERT_TRUE(fresh.SubclassWindow(platform::ToHwnd(control)));
        const QImage image = Noise(size.width(), size.height(), 2);
        ASSERT_TRUE(fresh.LoadMainImage(Write(image)));
        const QImage shown = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(kSize, kSize));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                SCOPED_TRACE(At(x, y));
                // For the 40 by 30 image, (39, 29) is its last pixel and (40, 29) already belongs
                // to the backdrop. The image is neither scaled nor centred: it starts at the top
                // left corner.
                const bool onImage = x < size.width() && y < size.height();
                ASSERT_EQ(shown.pixel(x, y), onImage ? image.pixel(x, y) : Ground(x, y));
            }
        }
    }
}

TEST_F(Looks, AnAlternateImageOfAnotherSizeKeepsItsSizeButItsHotLookTakesTheMainOnes) {
    struct Case {
        QSize main, alt;
    };
    // The pairs are the same two sizes swapped. With the smaller main image, the main size limits
    // the alternate hot look; with the larger one, the alternate image's own edge does.
    for (const Case c : {Case{{40, 40}, {56, 56}}, Case{{56, 56}, {40, 40}}}) {
        SCOPED_TRACE(std::to_string(c.main.width()) + " and " + std::to_string(c.alt.width()));
        testing::PatternDlg dlg2;
        auto* control = new QPushButton(Q(dlg2));
        control->setGeometry(QRect(kAt, QSize(kSize, kSize)));
        testing::ProbeButton fresh;
        ASSERT_TRUE(fresh.SubclassWindow(platform::ToHwnd(control)));
        const QImage alt = Noise(c.alt.width(), c.alt.height(), 3);
        ASSERT_TRUE(fresh.LoadMainImage(Write(Noise(c.main.width(), c.main.height(), 4))));
        ASSERT_TRUE(fresh.LoadAltImage(Write(alt)));
        // Grabbed only for its side effect: the paint composes the surfaces that are read next.
        control->grab();
        const QImage altNormal = Picture(fresh.m_dcAltNormal);
        const QImage altPressed = Picture(fresh.m_dcAltPressed);
        const QImage altHot = Picture(fresh.m_dcAltHot);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                SCOPED_TRACE(At(x, y));
                const bool onAlt = x < alt.width() && y < alt.height();
                // Moved by one pixel, the image covers columns 1 to its width inclusive, hence <=
                // here where the unshifted test uses <. For a width of 56 that is 1 to 56, which
                // still fits the button, so nothing is cut off.
                const bool onAltShifted = x >= 1 && y >= 1 && x <= alt.width() && y <= alt.height();
                const bool inMainSize = x < c.main.width() && y < c.main.height();
                ASSERT_EQ(altNormal.pixel(x, y), onAlt ? alt.pixel(x, y) : Ground(x, y));
                ASSERT_EQ(altPressed.pixel(x, y),
                          onAltShifted ? alt.pixel(x - 1, y - 1) : Ground(x, y));
                // With a main image of 40 and an alternate one of 56, pixel (50, 50) shows the
                // alternate image in its normal and pressed looks but the backdrop in its hot
                // look. Only this look goes through the colour matrix, so only it is compared with
                // Near().
                if (onAlt && inMainSize) {
                    ASSERT_TRUE(Near(altHot.pixel(x, y), Brightened(alt.pixel(x, y))));
                } else {
                    ASSERT_EQ(altHot.pixel(x, y), Ground(x, y));
                }
            }
        }
    }
}

using Building = ImageButtonTest;

TEST_F(Building, OnlyTheMainSetWithoutAnAlternateImage) {
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 5))));
    Grab();
    EXPECT_TRUE(gdip.m_bSurfacesReady);
    for (CDC* built : {&gdip.m_dcBackdrop, &gdip.m_dcNormal, &gdip.m_dcPressed, &gdip.m_dcHot,
                       &gdip.m_dcDisabled}) {
        EXPECT_NE(built->GetSafeHdc(), nullptr);
    }
    // A null handle means the surface was not created. These three exist only once an alternate
    // image has been loaded and composed.
    for (CDC* missing : {&gdip.m_dcAltNormal, &gdip.m_dcAltPressed, &gdip.m_dcAltHot}) {
        EXPECT_EQ(missing->GetSafeHdc(), nullptr);
    }
    // The pointer follows the look last painted, and the grab painted a button that is neither
    // pressed nor under the pointer.
    EXPECT_EQ(gdip.m_pShownDC, &gdip.m_dcNormal);
}

TEST_F(Building, NothingWithoutAMainImageAndEverythingOnceThereIsOne) {
    Grab();
    EXPECT_FALSE(gdip.m_bSurfacesReady);
    EXPECT_EQ(gdip.m_dcBackdrop.GetSafeHdc(), nullptr);
    // The load succeeds and the image is kept although nothing can be built yet: when the main
    // image arrives, a single paint composes both sets.
    ASSERT_TRUE(gdip.LoadAltImage(Write(Noise(64, 64, 6))));
    Grab();
    EXPECT_FALSE(gdip.m_bSurfacesReady) << "an alternate image alone builds nothing";
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 7))));
    Grab();
    EXPECT_TRUE(gdip.m_bSurfacesReady);
    for (CDC* built :
         {&gdip.m_dcBackdrop, &gdip.m_dcNormal, &gdip.m_dcPressed, &gdip.m_dcHot,
          &gdip.m_dcDisabled, &gdip.m_dcAltNormal, &gdip.m_dcAltPressed, &gdip.m_dcAltHot}) {
        EXPECT_NE(built->GetSafeHdc(), nullptr);
    }
}

TEST_F(Building, TheRequestsContextIsLeftShowingTheLastLookComposed) {
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 8))));
    for (const bool withAlt : {false, true}) {
        SCOPED_TRACE(withAlt ? "with an alternate image" : "main image only");
        if (withAlt) {
            ASSERT_TRUE(gdip.LoadAltImage(Write(Noise(64, 64, 9))));
        }
        QImage context(kSize, kSize, QImage::Format_RGB32);
        context.fill(Qt::magenta);
        QPainter painter(&context);
        CDC dc(platform::ToHdc(&painter));
        // Called directly, without a paint, to see what the request leaves behind. The disabled
        // look is composed last in the main set and the hot look last in the alternate one, so the
        // picture left in the context tells which set was done last.
        EXPECT_EQ(gdip.CtlColor(&dc, platform::CTLCOLOR_BTN), nullptr);
        painter.end();
        EXPECT_EQ(context, Picture(withAlt ? gdip.m_dcAltHot : gdip.m_dcDisabled));
    }
}

TEST_F(Building, ThePaintIsOneBlockCopyAndTheEraseDrawsNothing) {
    struct Paint {
        std::vector<testing::RecordingPaintEngine::Picture> pictures;
        int otherCalls;
    };
    const auto paint = [&] {
        testing::RecordingPaintDevice device(QSize(kSize, kSize));
        QPainter painter(&device);
        {
            // The inner scope ends the wrapper before the painter it refers to is ended.
            platform::CDC ownerDC(platform::ToHdc(&painter));
            gdip.PaintOwnerDrawn(&ownerDC);
        }
        painter.end();
        // The recorded calls are copied out because the device ends with this call.
        return Paint{device.engine().pictures, device.engine().otherCalls};
    };
    const auto before = paint();
    EXPECT_TRUE(before.pictures.empty()) << "no image: nothing to show, nothing drawn";
    EXPECT_EQ(before.otherCalls, 0);

    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 10))));
    Grab();  // builds the looks
    // Repeated to show that a paint with the looks built costs the same each time: one picture
    // over the whole button and no other drawing call, so nothing is composed again.
    for (int i = 0; i < 3; ++i) {
        const auto after = paint();
        ASSERT_EQ(after.pictures.size(), 1u);
        EXPECT_EQ(after.pictures[0].target, QRect(0, 0, kSize, kSize));
        EXPECT_TRUE(after.pictures[0].Replaces());
        EXPECT_EQ(after.otherCalls, 0);
    }
}

TEST_F(Building, BindingMakesThePushButtonOwnerDrawn) {
    // The mask picks the button type out of the style, so other style bits cannot disturb the
    // comparison.
    EXPECT_EQ(gdip.GetStyle() & platform::BS_TYPEMASK, platform::BS_OWNERDRAW);
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 11))));
    const QImage bound = Grab();
    EXPECT_EQ(bound, Picture(gdip.m_dcNormal)) << "the picture and nothing of the caption";
    EXPECT_EQ(gdip.UnsubclassWindow(), platform::ToHwnd(button));
    // Unbinding leaves the composed surfaces in place, which is why the normal look can still be
    // read here for the comparison.
    EXPECT_NE(Grab(), Picture(gdip.m_dcNormal)) << "unbound, the push button paints itself";
}

// Calls DrawItem directly and compares the result with the surface expected for the state. The
// tests load their images and grab once first, so the looks exist before the first Draw().
// Pointer, toggle and disabled states are taken from the button's members and must be set before
// the call; only the pressed state travels in the request.
class DrawTable : public ImageButtonTest {
protected:
    // The order must match the array in Surface(), which uses these values as its index.
    enum Look { Normal, Pressed, Hot, Disabled, AltNormal, AltPressed, AltHot, None };

    CDC& Surface(Look look) {
        CDC* surfaces[] = {&gdip.m_dcNormal,   &gdip.m_dcPressed,   &gdip.m_dcHot,
                           &gdip.m_dcDisabled, &gdip.m_dcAltNormal, &gdip.m_dcAltPressed,
                           &gdip.m_dcAltHot};
        return *surfaces[look];
    }

    // One draw request onto a fresh picture, as the platform makes it.
    QImage Draw(bool pressed) {
        QImage context(kSize, kSize, QImage::Format_RGB32);
        // Magenta marks what the request did not touch, so a call that draws nothing can be told
        // from one that copies a look.
        context.fill(Qt::magenta);
        QPainter painter(&context);
        CDC dc(platform::ToHdc(&painter));
        platform::DRAWITEMSTRUCT item;
        item.hwndItem = platform::ToHwnd(button);
        item.pDC = &dc;
        item.rcItem = platform::CRect(0, 0, kSize, kSize);
        // Every other bit of the record plays no part.
        item.itemState = (pressed ? platform::ODS_SELECTED : 0) | platform::ODS_FOCUS |
                         platform::ODS_DISABLED | platform::ODS_DEFAULT;
        gdip.DrawItem(&item);
        painter.end();
        return context;
    }
};

TEST_F(DrawTable, EachStateShowsItsLook) {
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 12))));
    ASSERT_TRUE(gdip.LoadAltImage(Write(Noise(64, 64, 13))));
    Grab();
    struct Case {
        bool toggle, altBefore, over, pressed, disabled;
        Look shown;
        bool altAfter;
    };
    // The grey look wins over every other state and also stops the flip: in toggle mode with the
    // main set current, a press shows AltPressed and leaves the alternate set current, but the
    // same press with the disabled flag shows Disabled and leaves the main set.
    const Case cases[] = {
        {false, false, false, false, false, Normal, false},
        {false, false, true, false, false, Hot, false},
        {false, false, true, true, false, Pressed, false},
        {false, false, false, true, false, Pressed, false},
        {false, true, false, false, false, AltNormal, true},
        {false, true, true, false, false, AltHot, true},
        {false, true, true, true, false, AltPressed, true},
        // Toggle mode: a press flips the set first, then shows the new set's pressed look.
        {true, false, false, true, false, AltPressed, true},
        {true, true, true, true, false, Pressed, false},
        // The release shows the new set's hot look while the pointer is over the button.
        {true, true, true, false, false, AltHot, true},
        {true, false, false, false, false, Normal, false},
        // The grey look whatever happens, and no flip.
        {true, false, true, true, true, Disabled, false},
        {false, true, false, false, true, Disabled, true},
        {false, false, true, true, true, Disabled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "toggle " << c.toggle << " alt " << c.altBefore << " over " << c.over
                     << " pressed " << c.pressed << " disabled " << c.disabled);
        // The members are written directly so that no row depends on the one before.
        // SetToggleMode() would not do: switching it off returns to the main set, and the rows
        // with the alternate set outside toggle mode could not be set up.
        gdip.m_bToggleMode = c.toggle;
        gdip.m_bAltCurrent = c.altBefore;
        gdip.m_bMouseOver = c.over;
        gdip.m_bShowDisabled = c.disabled;
        const QImage drawn = Draw(c.pressed);
        EXPECT_EQ(drawn, Picture(Surface(c.shown)));
        // Checks the remembered surface as well as the pixels, since the two are separate results
        // of the request.
        EXPECT_EQ(gdip.m_pShownDC, &Surface(c.shown));
        EXPECT_EQ(gdip.m_bAltCurrent != 0, c.altAfter);
    }
}

TEST_F(DrawTable, AButtonDrawnTwiceWhileHeldFlipsTwice) {
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 14))));
    ASSERT_TRUE(gdip.LoadAltImage(Write(Noise(64, 64, 15))));
    Grab();
    gdip.SetToggleMode(platform::TRUE);
    gdip.m_bMouseOver = platform::TRUE;
    // The flip belongs to the draw request with the pressed bit, not to the mouse press: the first
    // request goes from main to alternate, the second back to main, and the release draws the main
    // set's hot look without a flip.
    EXPECT_EQ(Draw(true), Picture(Surface(AltPressed)));
    EXPECT_EQ(Draw(true), Picture(Surface(Pressed)));
    EXPECT_EQ(Draw(false), Picture(Surface(Hot)));
    EXPECT_FALSE(gdip.m_bAltCurrent);
}

TEST_F(DrawTable, ToggleModeWithoutAnAlternateImageDrawsNothingEveryOtherPress) {
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 16))));
    Grab();
    gdip.SetToggleMode(platform::TRUE);
    QImage untouched(kSize, kSize, QImage::Format_RGB32);
    untouched.fill(Qt::magenta);
    // The press flips to the alternate set, which has no surfaces here, so neither it nor the
    // release copies anything. The next press flips back to the main set and the button is drawn
    // again.
    EXPECT_EQ(Draw(true), untouched);
    EXPECT_EQ(Draw(false), untouched);
    EXPECT_EQ(Draw(true), Picture(Surface(Pressed)));
    EXPECT_EQ(Draw(false), Picture(Surface(Normal)));
}

TEST_F(DrawTable, SwitchingToggleModeOffGoesBackToTheMainSet) {
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 17))));
    ASSERT_TRUE(gdip.LoadAltImage(Write(Noise(64, 64, 18))));
    Grab();
    gdip.SetToggleMode(platform::TRUE);
    Draw(true);
    EXPECT_EQ(Draw(false), Picture(Surface(AltNormal)));
    // Switching off does more than stop further flips: the alternate set was current after the
    // press above, and the next request already shows the main one.
    gdip.SetToggleMode(platform::FALSE);
    EXPECT_EQ(Draw(false), Picture(Surface(Normal)));
    EXPECT_EQ(Draw(true), Picture(Surface(Pressed)));
    EXPECT_EQ(Draw(false), Picture(Surface(Normal)));
}

using Images = ImageButtonTest;

TEST_F(Images, TheBackdropIsCapturedOnceAndAReplacedImageShows) {
    // The upper half is red and the lower half clear, so one picture shows both the image and the
    // backdrop.
    QImage first = Transparent(64, 64);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            first.setPixel(x, y, qRgb(200, 30, 30));
        }
    }
    ASSERT_TRUE(gdip.LoadMainImage(Write(first)));
    EXPECT_EQ(Grab().pixel(10, 50), Ground(10, 50));
    // The parent changes under the button: the button keeps what it took the first time.
    dlg.blue = 200;
    // Makes sure that the parent really paints its new colour, at a point outside the button;
    // otherwise an unchanged backdrop below would prove nothing.
    ASSERT_EQ(qBlue(Q(dlg)->grab().toImage().pixel(5, 5)), 200);
    QImage shown = Grab();
    EXPECT_EQ(shown.pixel(10, 50), Ground(10, 50));
    EXPECT_EQ(shown.pixel(10, 10), qRgb(200, 30, 30));

    // The halves are swapped: the upper half, red before, is now clear and must show the backdrop
    // again with no trace of the first image.
    QImage second = Transparent(64, 64);
    for (int y = 32; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            second.setPixel(x, y, qRgb(30, 30, 200));
        }
    }
    ASSERT_TRUE(gdip.LoadMainImage(Write(second)));
    shown = Grab();
    EXPECT_EQ(shown.pixel(10, 50), qRgb(30, 30, 200));
    EXPECT_EQ(shown.pixel(10, 10), Ground(10, 10)) << "over the backdrop of the first time";
    // The derived looks follow the new image too: (30, 30, 200) brightens to (44, 44, 223).
    EXPECT_TRUE(Near(Picture(gdip.m_dcHot).pixel(10, 50), Brightened(qRgb(30, 30, 200))));
}

TEST_F(Images, AMissingFileOrOneThatIsNoImageIsRefusedAndChangesNothing) {
    const QImage image = Noise(64, 64, 19);
    ASSERT_TRUE(gdip.LoadMainImage(Write(image)));
    const QImage before = Grab();
    QFile text(dir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    // A missing file, a text file named like a picture, a folder and an empty path are all refused
    // the same way.
    for (const QString& path : {missing, text.fileName(), dir.path(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(gdip.LoadMainImage(path.toStdU16String()));
        EXPECT_FALSE(gdip.LoadAltImage(path.toStdU16String()));
        // A refused load leaves the looks marked as ready, so the next paint shows the old ones
        // without composing them again.
        EXPECT_TRUE(gdip.m_bSurfacesReady);
        EXPECT_FALSE(gdip.m_bAltEnabled);
        EXPECT_EQ(Grab(), before);
    }
}

TEST_F(Images, FromTheProgramsResourcesById) {
    QDir(dir.path()).mkpath(QStringLiteral("res/PNG"));
    const QImage image = Noise(64, 64, 20);
    // The resource with id 301 is looked up as PNG/301 under the resource root, with no file
    // extension.
    Write(image, QStringLiteral("res/PNG/301"));
    platform::SetResourceRoot(dir.filePath(QStringLiteral("res")).toStdU16String());
    // The results are kept and the root is set back before anything is checked. The root is shared
    // by the whole program, and later tests must not look in this temporary folder.
    const bool present = gdip.LoadMainImage(301u);
    const bool absent = gdip.LoadAltImage(302u);
    platform::SetResourceRoot(u":");
    EXPECT_TRUE(present);
    EXPECT_FALSE(absent);
    EXPECT_EQ(Grab(), image.convertToFormat(QImage::Format_RGB32));
}

TEST_F(Images, ReplacingAnImageAfterTheBuildComposesWhatItAffects) {
    const QImage main = Noise(64, 64, 21);
    ASSERT_TRUE(gdip.LoadMainImage(Write(main)));
    ASSERT_TRUE(gdip.LoadAltImage(Write(Noise(64, 64, 22))));
    Grab();
    const QImage mainNormal = Picture(gdip.m_dcNormal);

    const QImage alt = Noise(48, 48, 23);
    ASSERT_TRUE(gdip.LoadAltImage(Write(alt)));
    // A successful load marks the looks as out of date; they are composed at the next paint, not
    // here.
    EXPECT_FALSE(gdip.m_bSurfacesReady);
    Grab();
    EXPECT_EQ(Picture(gdip.m_dcNormal), mainNormal) << "the main set stays";
    EXPECT_EQ(Picture(gdip.m_dcAltNormal).pixel(40, 40), alt.pixel(40, 40));
    // The first alternate image covered this point and the new one of 48 pixels does not, so the
    // look was composed afresh over the backdrop rather than drawn over the old one.
    EXPECT_EQ(Picture(gdip.m_dcAltNormal).pixel(50, 50), Ground(50, 50));

    // A smaller main image cuts the alternate hot look to its size.
    ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(32, 32, 24))));
    Grab();
    EXPECT_EQ(Picture(gdip.m_dcNormal).pixel(40, 40), Ground(40, 40));
    // Point 40 lies inside the alternate image of 48 but outside the new main image of 32. The
    // alternate look was therefore composed again although only the main image was replaced.
    EXPECT_EQ(Picture(gdip.m_dcAltHot).pixel(40, 40), Ground(40, 40));
    EXPECT_TRUE(Near(Picture(gdip.m_dcAltHot).pixel(20, 20), Brightened(alt.pixel(20, 20))));
}

}  // namespace
}  // namespace zintra
