/*
 * Builds the About box in code: the constructor creates the icon, two texts and the OK button as
 * members, sets the frame style and title, and then calls LayOut to place everything. LayOut runs
 * again on each DPI change.
 */
#include "ui/AboutDlg.h"

#include "res/resource.h"
#include "ui/SkinScale.h"
#include "ui/Templates.h"
#include "ui/Words.h"

namespace zintra {

CAboutDlg::CAboutDlg(platform::CWnd* parent)
    : CDialogEx(IDD_ABOUTBOX, parent),
      m_icon(this, IDC_STATIC, IDR_MAINFRAME),
      m_version(this, IDC_STATIC, SayText(Word::kAboutVersion)),
      m_notice(this, IDC_STATIC, SayText(Word::kAboutNotice)),
      m_btnOk(this, static_cast<int>(platform::IDOK), SayText(Word::kOkButton), platform::TRUE) {
    SetDialogStyle(platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                   platform::DS_MODALFRAME);
    SetWindowText(SayText(Word::kAboutTitle));
    LayOut();
}

// Its font grows with the display scale, so its layout does too.
void CAboutDlg::LayOut() {
    using namespace about_dialog;
    // Each call starts from the unscaled template rectangles, so rounding does not build up over
    // several DPI changes.
    const SkinScale scale{static_cast<int>(GetDpi())};
    MoveWindow(scale.Rect(ItemRect(kWindow)));
    m_icon.MoveWindow(scale.Rect(ItemRect(kIcon)));
    m_version.MoveWindow(scale.Rect(ItemRect(kVersion)));
    m_notice.MoveWindow(scale.Rect(ItemRect(kNotice)));
    m_btnOk.MoveWindow(scale.Rect(ItemRect(kOk)));
}

void CAboutDlg::OnDpiChanged() {
    LayOut();
}

}  // namespace zintra
