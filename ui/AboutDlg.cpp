#include "ui/AboutDlg.h"

#include "res/resource.h"
#include "ui/Templates.h"

namespace zintra {

CAboutDlg::CAboutDlg(platform::CWnd* parent)
    : CDialogEx(IDD_ABOUTBOX, parent),
      m_icon(this, IDC_STATIC, IDR_MAINFRAME),
      m_version(this, IDC_STATIC, about_dialog::kVersionText),
      m_notice(this, IDC_STATIC, about_dialog::kNoticeText),
      m_btnOk(this, static_cast<int>(platform::IDOK), about_dialog::kOkText, platform::TRUE) {
    using namespace about_dialog;
    SetDialogStyle(platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                   platform::DS_MODALFRAME);
    SetWindowText(kCaption);
    MoveWindow(ItemRect(kWindow));
    m_icon.MoveWindow(ItemRect(kIcon));
    m_version.MoveWindow(ItemRect(kVersion));
    m_notice.MoveWindow(ItemRect(kNotice));
    m_btnOk.MoveWindow(ItemRect(kOk));
}

}  // namespace zintra
