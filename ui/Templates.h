// The two dialogs' layouts in dialog units, and the one choice of how big a dialog unit is.
#pragma once

#include "platform/DialogUnits.h"
#include "platform/WinTypes.h"
#include "ui/Words.h"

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
inline constexpr char16_t kDownloadText[] = u"다운로드";
// What a screen reader says of the window and its two controls.
inline constexpr char16_t kWindowName[] = u"zintra";
inline constexpr char16_t kAddressName[] = u"주소";
inline constexpr char16_t kAddressDescription[] =
    u"음성 댓글 링크태그 페이지의 주소를 붙여 넣으세요";
inline constexpr char16_t kDownloadName[] = u"다운로드";
inline constexpr char16_t kDownloadDescription[] =
    u"주소에서 녹음 파일의 링크 페이지를 만들어 브라우저로 엽니다";
}  // namespace main_dialog

namespace about_dialog {
inline constexpr DialogItem kWindow{0, 0, 170, 62};
inline constexpr DialogItem kIcon{14, 14, 21, 20};
inline constexpr DialogItem kVersion{42, 14, 114, 8};
inline constexpr DialogItem kNotice{42, 26, 114, 8};
inline constexpr DialogItem kOk{113, 41, 50, 14};
inline constexpr char16_t kCaption[] = u"zintra 정보";
inline constexpr char16_t kVersionText[] = u"zintra, 버전 1.0";
inline constexpr char16_t kNoticeText[] = u"© 2026 zintra 개발팀";
using zintra::kOkText;
}  // namespace about_dialog

// "zintra 정보(&A)..."
inline constexpr char16_t kAboutMenuText[] = u"zintra 정보(&A)...";
// Below it: the recording behind the box's address, saved into a folder; with a mnemonic of its
// own, in the About item's form.
inline constexpr char16_t kSaveRecordingMenuText[] = u"녹음 파일 저장(&S)...";

}  // namespace zintra
