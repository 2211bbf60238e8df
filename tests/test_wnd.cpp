// A window wrapper bound to a widget: what it sees first, and pointer tracking.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/Wnd.h"
#include "platform/qt/QtTypes.h"

namespace zintra {
namespace {

using platform::TRACKMOUSEEVENT;

class Watcher : public platform::CWnd {
public:
    platform::BOOL PreTranslateMessage(platform::MSG* msg) override {
        seen.push_back(msg->message);
        return swallow == msg->message;
    }
    platform::UINT swallow = 0;
    std::vector<platform::UINT> seen;
    int hovers = 0;
    int leaves = 0;

protected:
    platform::LRESULT OnMouseHover(platform::WPARAM, platform::LPARAM) override {
        ++hovers;
        return 0;
    }
    platform::LRESULT OnMouseLeave(platform::WPARAM, platform::LPARAM) override {
        ++leaves;
        return 0;
    }
};

void Move(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

TEST(Wnd, PreTranslateMessageSeesInputFirstAndMayTakeIt) {
    QPushButton button;
    button.resize(40, 20);
    Watcher wnd;
    ASSERT_TRUE(wnd.SubclassWindow(platform::ToHwnd(&button)));
    EXPECT_FALSE(Watcher().SubclassWindow(platform::ToHwnd(&button))) << "one wrapper per window";
    EXPECT_EQ(platform::CWnd::FromHandlePermanent(platform::ToHwnd(&button)), &wnd);
    QSignalSpy clicked(&button, &QPushButton::clicked);

    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    wnd.swallow = platform::WM_LBUTTONDOWN;
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1) << "the press was taken";
    const std::vector<platform::UINT> want{platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP,
                                           platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP};
    EXPECT_EQ(wnd.seen, want);

    EXPECT_EQ(wnd.UnsubclassWindow(), platform::ToHwnd(&button));
    EXPECT_EQ(platform::CWnd::FromHandlePermanent(platform::ToHwnd(&button)), nullptr);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(wnd.seen.size(), 4u);
}

TEST(Wnd, HoverComesOncePerRequestAndLeaveAtOnceWhenThePointerIsAlreadyOut) {
    QPushButton button;
    button.resize(40, 20);
    Watcher wnd;
    ASSERT_TRUE(wnd.SubclassWindow(platform::ToHwnd(&button)));

    TRACKMOUSEEVENT tme;
    tme.dwFlags = platform::TME_HOVER;
    tme.hwndTrack = platform::ToHwnd(&button);
    tme.dwHoverTime = 1;
    Move(&button, QPoint(5, 5));
    ASSERT_TRUE(platform::TrackMouseEvent(&tme));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd.hovers == 1; }, 2000));
    Move(&button, QPoint(6, 6));
    QTest::qWait(50);
    EXPECT_EQ(wnd.hovers, 1) << "no second hover without a second request";

    Move(&button, QPoint(-5, -5));  // as a drag with the button held reports it
    tme.dwFlags = platform::TME_LEAVE;
    ASSERT_TRUE(platform::TrackMouseEvent(&tme));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd.leaves == 1; }, 2000));
}

TEST(Wnd, TrackingNeedsABoundWindowAndTheRightSize) {
    QPushButton bound;
    QPushButton unbound;
    Watcher wnd;
    ASSERT_TRUE(wnd.SubclassWindow(platform::ToHwnd(&bound)));
    TRACKMOUSEEVENT tme;
    tme.dwFlags = platform::TME_LEAVE;
    tme.hwndTrack = platform::ToHwnd(&unbound);
    EXPECT_FALSE(platform::TrackMouseEvent(&tme));
    tme.hwndTrack = platform::ToHwnd(&bound);
    tme.cbSize = 16;
    EXPECT_FALSE(platform::TrackMouseEvent(&tme));
    tme.cbSize = sizeof(tme);
    EXPECT_TRUE(platform::TrackMouseEvent(&tme));
    EXPECT_FALSE(platform::TrackMouseEvent(nullptr));
}

TEST(Wnd, AWindowThatGoesFirstLeavesTheWrapperEmpty) {
    Watcher wnd;
    auto* button = new QPushButton;
    ASSERT_TRUE(wnd.SubclassWindow(platform::ToHwnd(button)));
    delete button;
    EXPECT_FALSE(wnd.IsWindow());
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wnd.UnsubclassWindow(), nullptr);
}

}  // namespace
}  // namespace zintra
