// The two dialogs' layouts in dialog units, and the one choice of how big a dialog unit is.
#pragma once

#include "platform/DialogUnits.h"
#include "platform/WinTypes.h"

namespace zintra {

// The base units of an 8-point dialog font at 96 dpi (6 × 13 pixels). They make the main window
// 393 × 127 pixels, wide enough for the painted banner and glyphs, and put both controls' top
// edges below the banner (button at row 86, edit box at row 88).
inline constexpr platform::DialogBaseUnits kDialogBaseUnits{6, 13};

struct DialogItem {
    int x, y, cx, cy;  // dialog units
};

// Pixel rectangle of a template item; position and size are converted separately, as the
// dialog manager does.
platform::CRect ItemRect(const DialogItem& item);

namespace main_dialog {
inline constexpr DialogItem kWindow{0, 0, 262, 78};
inline constexpr DialogItem kDownload{199, 53, 54, 17};
inline constexpr DialogItem kAddress{9, 54, 185, 14};
// What a screen reader calls the window: the program's name, in every language.
inline constexpr char16_t kWindowName[] = u"zintra";
}  // namespace main_dialog

namespace about_dialog {
inline constexpr DialogItem kWindow{0, 0, 170, 62};
inline constexpr DialogItem kIcon{14, 14, 21, 20};
inline constexpr DialogItem kVersion{42, 14, 114, 8};
inline constexpr DialogItem kNotice{42, 26, 114, 8};
inline constexpr DialogItem kOk{113, 41, 50, 14};
}  // namespace about_dialog

}  // namespace zintra
