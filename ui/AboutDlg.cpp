#include "ui/AboutDlg.h"

#include "res/resource.h"
#include "ui/Templates.h"
#include "ui/Words.h"

namespace zintra {

CAboutDlg::CAboutDlg(platform::CWnd* parent)
    : CDialogEx(IDD_ABOUTBOX, parent),
      m_icon(this, IDC_STATIC, IDR_MAINFRAME),
      m_version(this, IDC_STATIC, SayText(Word::kAboutVersion)),
      m_notice(this, IDC_STATIC, SayText(Word::kAboutNotice)),
      m_btnOk(this, static_cast<int>(platform::IDOK), SayText(Word::kOkButton), platform::TRUE) {
    using namespace about_dialog;
    SetDialogStyle(platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                   platform::DS_MODALFRAME);
    SetWindowText(SayText(Word::kAboutTitle));
    MoveWindow(ItemRect(kWindow));
    m_icon.MoveWindow(ItemRect(kIcon));
    m_version.MoveWindow(ItemRect(kVersion));
    m_notice.MoveWindow(ItemRect(kNotice));
    m_btnOk.MoveWindow(ItemRect(kOk));
}

}  // namespace zintra
