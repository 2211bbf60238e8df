// The Download button's own drawing: face, edges, held-down look and caption.
#include <gtest/gtest.h>

#include <QPushButton>

#include "WindowAccess.h"
#include "platform/qt/DCQt.h"
#include "res/resource.h"
#include "ui/Skin.h"
#include "ui/ZintraDlg.h"

namespace zintra {
namespace {

using testing::Q;

// qRgb sets alpha to 255, which is also what QImage::pixel returns for a Format_RGB32 image, so
// the two values can be compared directly.
QRgb Rgb(platform::COLORREF c) {
    return qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

// Draw calls the dialog's OnDrawItem directly with a hand-built request, so a test compares
// finished pictures without an event loop.
class DownloadButtonDrawing : public ::testing::Test {
protected:
    // One owner-draw request of a w × h button onto a fresh picture.
    QImage Draw(const QString& caption, platform::UINT state, int w = 80, int h = 24) {
        // The request has no text field filled in, so the caption can reach the handler only
        // through this control's handle.
        QPushButton control(caption);
        QImage image(w, h, QImage::Format_RGB32);
        // A new QImage has undefined contents. The fill makes pictures comparable, and a pixel the
        // handler skips stays magenta.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        // A painter on a bare image would otherwise start with the default font, not the one the
        // dialog gave its button.
        painter.setFont(Q(dlg.DownloadButton())->font());
        platform::CDC dc(platform::ToHdc(&painter));
        platform::DRAWITEMSTRUCT item;
        item.CtlID = IDC_DOWNLOAD;
        item.hwndItem = platform::ToHwnd(&control);
        item.pDC = &dc;
        item.rcItem = platform::CRect(0, 0, w, h);
        item.itemState = state;
        dlg.OnDrawItem(IDC_DOWNLOAD, &item);
        painter.end();
        return image;
    }

    // GoogleTest builds a new fixture for each test, but all Draw calls within one test share this
    // dialog.
    CzintraDlg dlg;
};

TEST_F(DownloadButtonDrawing, EdgesNormalAndHeldDown) {
    struct Case {
        QPoint at;
        platform::COLORREF normal;
        platform::COLORREF held;
    };
    // In an 80 × 24 button the last column is 79 and the last row 23. The highlight stops one
    // pixel short of both, so the shadow owns the corners (79, 0) and (0, 23).
    const Case cases[] = {
        {{0, 0}, CLR_SKIN_HIGHLIGHT, CLR_SKIN_CONTROL},
        {{78, 0}, CLR_SKIN_HIGHLIGHT, CLR_SKIN_CONTROL},
        {{0, 22}, CLR_SKIN_HIGHLIGHT, CLR_SKIN_CONTROL},
        {{79, 0}, CLR_SKIN_SHADOW, CLR_SKIN_SHADOW},
        {{0, 23}, CLR_SKIN_SHADOW, CLR_SKIN_SHADOW},
        {{79, 23}, CLR_SKIN_SHADOW, CLR_SKIN_SHADOW},
        {{79, 12}, CLR_SKIN_SHADOW, CLR_SKIN_SHADOW},
        {{40, 23}, CLR_SKIN_SHADOW, CLR_SKIN_SHADOW},
        {{1, 1}, CLR_SKIN_CONTROL, CLR_SKIN_CONTROL},
        {{78, 22}, CLR_SKIN_CONTROL, CLR_SKIN_CONTROL},
    };
    const QImage normal = Draw(QString(), 0);
    const QImage held = Draw(QString(), platform::ODS_SELECTED);
    for (const Case& c : cases) {
        EXPECT_EQ(normal.pixel(c.at), Rgb(c.normal)) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(held.pixel(c.at), Rgb(c.held)) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(DownloadButtonDrawing, FocusDefaultAndDisabledLookNormal) {
    const QString caption = QStringLiteral("다운로드");
    const QImage normal = Draw(caption, 0);
    for (const platform::UINT state :
         {platform::ODS_FOCUS, platform::ODS_DEFAULT, platform::ODS_DISABLED,
          platform::ODS_FOCUS | platform::ODS_DEFAULT | platform::ODS_DISABLED}) {
        EXPECT_EQ(Draw(caption, state), normal) << state;
    }
}

TEST_F(DownloadButtonDrawing, HeldDownCaptionMovesUpAndLeftByOnePixel) {
    const QString caption = QStringLiteral("다운로드");
    const QImage normal = Draw(caption, 0);
    const QImage held = Draw(caption, platform::ODS_SELECTED);
    int captionPixels = 0;
    // The ranges keep both pictures inside their one-pixel edges: normal (2, 2) is compared with
    // held (1, 1), and normal (77, 21) with held (76, 20).
    for (int y = 2; y < 22; ++y) {
        for (int x = 2; x < 78; ++x) {
            if (normal.pixel(x, y) != Rgb(CLR_SKIN_CONTROL)) {
                ++captionPixels;
            }
            ASSERT_EQ(held.pixel(x - 1, y - 1), normal.pixel(x, y)) << x << "," << y;
        }
    }
    // Two blank faces would also match when shifted, so this proves there was a caption to move.
    EXPECT_GT(captionPixels, 20);
}

// Rows and columns of the caption's pixels, to tell what was drawn where.
QRect InkBox(const QImage& image, const QRect& area) {
    // Uniting with a null rectangle yields the other one, so the box grows from the first ink
    // pixel and stays null if there is none. Ink at (5, 3) and (9, 7) gives a box 5 wide and 5
    // high.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != Rgb(CLR_SKIN_CONTROL)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST_F(DownloadButtonDrawing, AmpersandUnderlinesTheNextCharacter) {
    // The edges are left out because InkBox counts every pixel that differs from the face colour.
    const QRect inside(1, 1, 78, 22);
    const QImage mnemonic = Draw(QStringLiteral("A&B"), 0);
    const QImage plain = Draw(QStringLiteral("AB"), 0);
    const QImage doubled = Draw(QStringLiteral("A&&B"), 0);
    ASSERT_NE(mnemonic, plain);
    // The underline adds ink under the B only: below the letters and in the right-hand half.
    const QRect letters = InkBox(plain, inside);
    QRect added;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (mnemonic.pixel(x, y) != plain.pixel(x, y)) {
                added |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(added.isEmpty());
    // The box spans all differing pixels, so one changed pixel higher up or under the A would fail
    // these checks.
    EXPECT_GE(added.top(), letters.bottom() - 1);
    EXPECT_GE(added.left(), letters.center().x() - 1);
    // "&&" shows one ampersand: three characters, wider than "AB".
    EXPECT_GT(InkBox(doubled, inside).width(), letters.width());
}

TEST_F(DownloadButtonDrawing, CaptionIsCutAt259Characters) {
    // Distinct letters at the end, so that every character shifts the centred line.
    const QString longCaption =
        QString(258, QLatin1Char('x')) + QStringLiteral("W") + QString(41, QLatin1Char('i'));
    // The caption has 258 + 1 + 41 = 300 characters, with the W as the 259th. Equality with
    // left(259) shows that the tail is ignored, and the difference from left(258) shows that the W
    // still counts.
    const QImage drawn = Draw(longCaption, 0);
    EXPECT_EQ(drawn, Draw(longCaption.left(259), 0));
    EXPECT_NE(drawn, Draw(longCaption.left(258), 0));
}

}  // namespace
}  // namespace zintra
