// What the Windows backend hands on to the system's context for the controls that paint with it:
// the drawing state set on a CDC, and the brush of a control-colour answer.
#include <gtest/gtest.h>

#include "platform/DC.h"

#include "platform/win32/DCWin.h"

namespace zintra {
namespace {

using platform::CBitmap;
using platform::CDC;

TEST(Win32DrawingState, TheContextsStateReachesTheSystemsContext) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 2, 2);
    dc.SelectObject(&bitmap);
    ::HDC system = platform::win32::ToWin(dc.GetSafeHdc());
    dc.SetTextColor(0x00B3B3B3);
    dc.SetBkColor(0x00443D3D);
    dc.SetBkMode(1);                                 // transparent
    EXPECT_NE(::GetTextColor(system), 0x00B3B3B3u);  // set on the CDC only, so far
    platform::win32::PushDrawingState(dc);
    EXPECT_EQ(::GetTextColor(system), 0x00B3B3B3u);
    EXPECT_EQ(::GetBkColor(system), 0x00443D3Du);
    EXPECT_EQ(::GetBkMode(system), 1);
    dc.SetBkMode(2);  // opaque
    platform::win32::PushDrawingState(dc);
    EXPECT_EQ(::GetBkMode(system), 2);
}

TEST(Win32DrawingState, OneSystemBrushPerColourKeptForTheProgramsLife) {
    const platform::CBrush control(0x00443D3D);
    const platform::CBrush same(0x00443D3D);
    const platform::CBrush other(0x00302D2D);
    const platform::CBrush unmade;
    ::HBRUSH brush = platform::win32::SystemBrush(&control);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(platform::win32::SystemBrush(&same), brush);
    EXPECT_NE(platform::win32::SystemBrush(&other), brush);
    EXPECT_EQ(platform::win32::SystemBrush(&unmade), nullptr);
    EXPECT_EQ(platform::win32::SystemBrush(nullptr), nullptr);
    LOGBRUSH described{};
    ASSERT_EQ(::GetObjectW(brush, sizeof described, &described),
              static_cast<int>(sizeof described));
    EXPECT_EQ(described.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(described.lbColor, 0x00443D3Du);
}

}  // namespace
}  // namespace zintra
