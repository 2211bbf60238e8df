// The window's dark skin: its colours and where its painted pieces and the caption band lie, in
// client pixels that do not scale with the dialog font.
#pragma once

#include "platform/WinTypes.h"
#include "res/resource.h"

namespace zintra {

using platform::COLORREF;

inline constexpr COLORREF CLR_SKIN_BACK = 0x00302D2D;       // 45, 45, 48
inline constexpr COLORREF CLR_SKIN_FRAME = 0x00CC7A01;      // 1, 122, 204
inline constexpr COLORREF CLR_SKIN_CONTROL = 0x00443D3D;    // 61, 61, 68
inline constexpr COLORREF CLR_SKIN_TEXT = 0x00B3B3B3;       // 179, 179, 179
inline constexpr COLORREF CLR_SKIN_HIGHLIGHT = 0x005A5757;  // 87, 87, 90
inline constexpr COLORREF CLR_SKIN_SHADOW = 0x003A3333;     // 51, 51, 58

struct SkinImagePlace {
    int id;
    int x;
    int y;
};

// Drawn in this order, each at its natural size.
inline constexpr SkinImagePlace kTitlePlace{IDB_TITLE, 5, 7};
inline constexpr SkinImagePlace kClosePlace{IDB_CLOSE, 370, 10};
inline constexpr SkinImagePlace kMinimizePlace{IDB_MINIMIZE, 345, 4};

// The top rows stand in for a caption; two zones at its right end for the window buttons.
inline constexpr int kCaptionBandHeight = 30;  // rows 0..29
inline constexpr int kMinimizeZoneLeft = 340;  // exclusive
inline constexpr int kZoneGap = 360;           // between the zones, belongs to neither
inline constexpr int kCloseZoneRight = 380;    // exclusive

// Top-left corner of the icon drawn in a minimized window's client area.
platform::CPoint MinimizedIconOrigin(int clientWidth, int clientHeight, int iconWidth,
                                     int iconHeight);

}  // namespace zintra
