// The image button under the pointer: the hot look from a moment after the pointer enters until
// it leaves, the tool tip, the messages the tip hears of, and double clicks.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "ImageButtonFixture.h"

using zintra::testing::Q;

namespace zintra {
namespace {

using testing::ImageButtonTest;
using testing::Noise;

// Drives the button with real pointer events, so the dialog has to be on the screen. Set-up builds
// both sets of looks and parks the pointer on the dialog beside the button, so that the first
// Enter() is a true entry. Enter() and Leave() wait for the button's own flag and return false
// after two seconds without it; a test that goes on regardless would compare the wrong look.
class Pointer : public ImageButtonTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gdip.LoadMainImage(Write(Noise(64, 64, 30))));
        ASSERT_TRUE(gdip.LoadAltImage(Write(Noise(64, 64, 31))));
        Q(dlg)->move(100, 100);
        Q(dlg)->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Q(dlg)));
        Grab();
        ASSERT_TRUE(gdip.m_bSurfacesReady);
        QTest::mouseMove(Q(dlg), QPoint(5, 5));
    }
    // The tool tip window is shared by the whole application, so one left open would still be
    // visible to the next test.
    void TearDown() override { QToolTip::hideText(); }

    bool Enter() {
        QTest::mouseMove(button, QPoint(32, 32));
        return QTest::qWaitFor([&] { return gdip.m_bMouseOver != 0; }, 2000);
    }
    bool Leave() {
        QTest::mouseMove(Q(dlg), QPoint(5, 5));
        return QTest::qWaitFor([&] { return gdip.m_bMouseOver == 0; }, 2000);
    }
    bool TipShown() const { return gdip.m_pTip != nullptr && gdip.m_pTip->IsTipShown(); }
};

TEST_F(Pointer, HotAfterEnteringNormalAfterLeavingAndHotThroughPresses) {
    EXPECT_EQ(Grab(), Picture(gdip.m_dcNormal));
    ASSERT_TRUE(Enter());
    // Tracking is on while the pointer is inside and off once the leave has been noticed, which
    // lets the second entry further down be noticed in turn.
    EXPECT_TRUE(gdip.m_bTrackingMouse);
    EXPECT_EQ(Grab(), Picture(gdip.m_dcHot));

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
    EXPECT_EQ(Grab(), Picture(gdip.m_dcPressed));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
    // Neither the press nor the release clears the flag, so the hot look returns at once without a
    // new entry.
    EXPECT_TRUE(gdip.m_bMouseOver);
    EXPECT_EQ(Grab(), Picture(gdip.m_dcHot));

    ASSERT_TRUE(Leave());
    EXPECT_FALSE(gdip.m_bTrackingMouse);
    EXPECT_EQ(Grab(), Picture(gdip.m_dcNormal));

    // And again at the next entry.
    ASSERT_TRUE(Enter());
    EXPECT_EQ(Grab(), Picture(gdip.m_dcHot));
}

TEST_F(Pointer, AToggleClickShowsTheAlternateSetHotUnderThePointer) {
    gdip.SetToggleMode(platform::TRUE);
    ASSERT_TRUE(Enter());
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
    EXPECT_EQ(clicked.count(), 1);
    // One click makes one flip: the press changes the set and the release only draws it. Leaving
    // the button then drops the hot look but keeps the alternate set.
    EXPECT_TRUE(gdip.m_bAltCurrent);
    EXPECT_EQ(Grab(), Picture(gdip.m_dcAltHot));
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Grab(), Picture(gdip.m_dcAltNormal));
}

TEST_F(Pointer, ADoubleClickReachesTheButtonAsASecondPress) {
    gdip.SetToggleMode(platform::TRUE);
    ASSERT_TRUE(Enter());
    QSignalSpy pressed(button, &QPushButton::pressed);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
    // The double click takes the place of the second press and is followed by a release of its
    // own, so the button sees two full clicks. The set goes from main to alternate and back.
    QTest::mouseDClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(gdip.m_bAltCurrent) << "two presses, two flips";

    platform::MSG msg;
    // The same rule without the event system: the message is rewritten in place, so whoever
    // handles it next sees a plain button press.
    msg.message = platform::WM_LBUTTONDBLCLK;
    gdip.PreTranslateMessage(&msg);
    EXPECT_EQ(msg.message, platform::WM_LBUTTONDOWN);
}

TEST_F(Pointer, TheTipShowsItsTextTwoSecondsAfterThePointerComesToRestAndAPressHidesIt) {
    const QString text = QStringLiteral("Plays the <b>sound</b> & more");
    // Set up inactive: every entry makes a new tip, active all the same.
    ASSERT_TRUE(gdip.SetTipText(text.toStdU16String(), platform::FALSE));
    ASSERT_NE(gdip.m_pTip, nullptr);
    EXPECT_EQ(gdip.m_pTip->GetDelayTime(platform::TTDT_INITIAL), 2000);
    EXPECT_EQ(gdip.m_pTip->GetDelayTime(platform::TTDT_AUTOPOP), 20000);
    EXPECT_EQ(gdip.m_pTip->GetDelayTime(platform::TTDT_RESHOW), 400);

    // Started before the pointer enters, so the measured time includes the entry itself and cannot
    // come out below the tip's delay of 2000 milliseconds when the tip keeps it.
    QElapsedTimer resting;
    resting.start();
    ASSERT_TRUE(Enter());
    // The entry has replaced the tip made by SetTipText(), so the pointer is read again from the
    // button; one kept from before would be stale.
    ASSERT_NE(gdip.m_pTip, nullptr);
    EXPECT_EQ(gdip.m_pTip->GetToolCount(), 1);
    platform::CString stored;
    // The tip's tool is identified by the button together with the id 1, and both are needed to
    // read or change its text.
    EXPECT_TRUE(gdip.m_pTip->GetText(stored, &gdip, 1));
    EXPECT_EQ(QString::fromStdU16String(stored), text);
    EXPECT_FALSE(TipShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TipShown(); }, 6000));
    EXPECT_GE(resting.elapsed(), 2000);
    EXPECT_TRUE(QToolTip::isVisible());
    // Shown as plain text, markup and all.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;sound&lt;/b&gt; &amp; more")))
        << QToolTip::text().toStdString();

    // The press goes to the tip as well as to the button.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
    EXPECT_FALSE(TipShown());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(32, 32));
}

TEST_F(Pointer, NoTipWithoutText) {
    ASSERT_TRUE(Enter());
    // An entry makes a tip only when there is a text to show.
    EXPECT_EQ(gdip.m_pTip, nullptr);
}

using TipText = ImageButtonTest;

TEST_F(TipText, AnEmptyTextChangesNothing) {
    EXPECT_FALSE(gdip.SetTipText(platform::CString(), platform::TRUE));
    EXPECT_EQ(gdip.m_pTip, nullptr);
    EXPECT_TRUE(gdip.m_strTip.empty());

    ASSERT_TRUE(gdip.SetTipText(u"first", platform::TRUE));
    // Kept only to compare identity: a refused text must leave the same tip object in place, not a
    // new one with the old text.
    const platform::CToolTipCtrl* tip = gdip.m_pTip.get();
    EXPECT_FALSE(gdip.SetTipText(platform::CString(), platform::TRUE));
    EXPECT_EQ(gdip.m_pTip.get(), tip);
    EXPECT_EQ(gdip.m_strTip, u"first");
    platform::CString shown;
    ASSERT_TRUE(gdip.m_pTip->GetText(shown, &gdip, 1));
    EXPECT_EQ(QString::fromStdU16String(shown), QStringLiteral("first"));
}

TEST_F(TipText, TakesUpTo1024CharactersAndRefusesLongerLeavingTheLastOne) {
    // Each of these characters is one UTF-16 unit but three bytes in UTF-8, so accepting 1024 of
    // them shows that the limit counts characters, not bytes.
    const QString longest(1024, QChar(u'가'));
    const QString tooLong(1025, QChar(u'a'));
    ASSERT_TRUE(gdip.SetTipText(longest.toStdU16String(), platform::TRUE));
    EXPECT_EQ(QString::fromStdU16String(gdip.m_strTip), longest);
    EXPECT_FALSE(gdip.SetTipText(tooLong.toStdU16String(), platform::TRUE));
    EXPECT_EQ(QString::fromStdU16String(gdip.m_strTip), longest);
    platform::CString shown;
    ASSERT_TRUE(gdip.m_pTip->GetText(shown, &gdip, 1));
    EXPECT_EQ(QString::fromStdU16String(shown), longest);
    // The tip control refuses it too.
    EXPECT_FALSE(gdip.m_pTip->UpdateTipText(tooLong.toStdU16String(), &gdip, 1));
    EXPECT_TRUE(gdip.m_pTip->UpdateTipText(u"short", &gdip, 1));
}

}  // namespace
}  // namespace zintra
