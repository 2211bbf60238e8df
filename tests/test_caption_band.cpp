// The top band: presses that move the window, releases that minimize or close it.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>

#include "WindowAccess.h"
#include "ui/ZintraDlg.h"

namespace zintra {
namespace {

using testing::Q;

class CaptionBand : public ::testing::Test {
protected:
    CaptionBand() {
        dlg.Create();
        QApplication::setActiveWindow(Q(dlg));
    }
    CzintraDlg dlg;
};

TEST_F(CaptionBand, PressesThatStartAMove) {
    // Here the platform has no window-manager move, so the dialog follows the mouse itself from
    // the press until the release.
    struct Case {
        QPoint at;
        bool moves;
    };
    const Case cases[] = {
        {{100, 10}, true},  {{1, 1}, true},     {{340, 5}, true},   {{341, 5}, false},
        {{350, 29}, false}, {{360, 5}, false},  {{379, 5}, false},  {{380, 5}, true},
        {{390, 29}, true},  {{100, 30}, false}, {{200, 40}, false}, {{370, 60}, false},
    };
    for (const Case& c : cases) {
        QTest::mousePress(Q(dlg), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(dlg.IsMoving(), c.moves) << c.at.x() << "," << c.at.y();
        // A release below the band ends any move and triggers nothing.
        QTest::mouseRelease(Q(dlg), Qt::LeftButton, {}, QPoint(200, 60));
        QCoreApplication::processEvents();
        EXPECT_FALSE(dlg.IsMoving());
        EXPECT_TRUE(Q(dlg)->isVisible());
        EXPECT_FALSE(Q(dlg)->isMinimized());
    }
}

TEST_F(CaptionBand, ReleasesDecideAlone) {
    enum Effect { None, Minimize, Close };
    struct Case {
        QPoint at;
        Effect effect;
    };
    const Case cases[] = {
        {{350, 29}, Minimize}, {{341, 0}, Minimize}, {{359, 15}, Minimize}, {{350, 30}, None},
        {{340, 10}, None},     {{360, 10}, None},    {{361, 10}, Close},    {{379, 10}, Close},
        {{370, 29}, Close},    {{380, 10}, None},    {{381, 10}, None},     {{370, 30}, None},
    };
    for (const Case& c : cases) {
        CzintraDlg fresh;
        fresh.Create();
        // The press comes from below the band, so nothing ties the release to it.
        QTest::mousePress(Q(fresh), Qt::LeftButton, {}, QPoint(200, 40));
        QTest::mouseRelease(Q(fresh), Qt::LeftButton, {}, c.at);
        const std::string where = std::to_string(c.at.x()) + "," + std::to_string(c.at.y());
        // The close is handled before the release returns; the minimize only once it is queued up.
        EXPECT_EQ(Q(fresh)->isVisible(), c.effect != Close) << where;
        EXPECT_FALSE(Q(fresh)->isMinimized()) << where;
        QCoreApplication::processEvents();
        EXPECT_EQ(Q(fresh)->isMinimized(), c.effect == Minimize) << where;
        if (c.effect == Close) {
            EXPECT_EQ(Q(fresh)->result(), QDialog::Rejected) << where;
        }
    }
}

TEST_F(CaptionBand, DragMovesByTheMousesTravelAndEndsWithoutAZoneEffect) {
    const QPoint start = Q(dlg)->pos();
    const QPoint pressAt(100, 10);
    QTest::mousePress(Q(dlg), Qt::LeftButton, {}, pressAt);
    ASSERT_TRUE(dlg.IsMoving());
    // Positions are given in window coordinates, so each step allows for how far it has moved.
    for (int step = 1; step <= 5; ++step) {
        const QPoint travelled(30 * step, 16 * step);
        QTest::mouseMove(Q(dlg), pressAt + travelled - (Q(dlg)->pos() - start));
    }
    EXPECT_EQ(Q(dlg)->pos(), start + QPoint(150, 80));
    // The button comes up over the close zone: that release ends the move and closes nothing.
    const QPoint beforeRelease = Q(dlg)->pos();
    QTest::mouseRelease(Q(dlg), Qt::LeftButton, {}, QPoint(370, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(Q(dlg)->pos(), beforeRelease + QPoint(370, 10) - pressAt);
    EXPECT_TRUE(Q(dlg)->isVisible());
    EXPECT_FALSE(Q(dlg)->isMinimized());
    EXPECT_FALSE(dlg.IsMoving());
}

TEST_F(CaptionBand, AMoveEndsOnAnySignThatTheButtonIsUp) {
    // The release may land outside the window and never reach it; these tell the same.
    struct Case {
        const char* name;
        std::function<void(CzintraDlg&)> sign;
        bool ends;
    };
    const auto moveWith = [](CzintraDlg& d, Qt::MouseButtons buttons) {
        const QPointF at(150, 60);
        QMouseEvent move(QEvent::MouseMove, at, Q(d)->mapToGlobal(at), Qt::NoButton, buttons, {});
        QApplication::sendEvent(Q(d), &move);
    };
    const Case cases[] = {
        {"the mouse moving with no button held", [&](CzintraDlg& d) { moveWith(d, Qt::NoButton); },
         true},
        {"the mouse moving over the address box with no button held",
         [](CzintraDlg& d) {
             const QPointF at(20, 5);
             QMouseEvent move(QEvent::MouseMove, at, Q(d.AddressBox())->mapToGlobal(at),
                              Qt::NoButton, Qt::NoButton, {});
             QApplication::sendEvent(Q(d.AddressBox()), &move);
         },
         true},
        {"a press on the address box",
         [](CzintraDlg& d) { QTest::mousePress(Q(d.AddressBox()), Qt::LeftButton); }, true},
        {"the window losing activation",
         [](CzintraDlg& d) {
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(Q(d), &deactivate);
         },
         true},
        {"the mouse moving with the button held",
         [&](CzintraDlg& d) { moveWith(d, Qt::LeftButton); }, false},
    };
    for (const Case& c : cases) {
        CzintraDlg fresh;
        fresh.Create();
        QTest::mousePress(Q(fresh), Qt::LeftButton, {}, QPoint(100, 10));
        ASSERT_TRUE(fresh.IsMoving()) << c.name;
        c.sign(fresh);
        EXPECT_EQ(fresh.IsMoving(), !c.ends) << c.name;
        if (c.ends) {
            // Nothing follows the mouse any more.
            const QPoint before = Q(fresh)->pos();
            moveWith(fresh, Qt::LeftButton);
            EXPECT_EQ(Q(fresh)->pos(), before) << c.name;
        }
        QTest::mouseRelease(Q(fresh), Qt::LeftButton, {}, QPoint(200, 60));
        EXPECT_FALSE(fresh.IsMoving()) << c.name;
    }
}

TEST_F(CaptionBand, PressInAZoneThenReleaseBelowDoesNothing) {
    QTest::mousePress(Q(dlg), Qt::LeftButton, {}, QPoint(370, 10));
    QTest::mouseRelease(Q(dlg), Qt::LeftButton, {}, QPoint(370, 40));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Q(dlg)->isVisible());
    EXPECT_FALSE(Q(dlg)->isMinimized());
}

}  // namespace
}  // namespace zintra
