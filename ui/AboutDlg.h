// The About box: name, version and notice, opened from the system menu.
#pragma once

#include "platform/Dialog.h"

namespace zintra {

class CAboutDlg : public platform::CDialogEx {
public:
    explicit CAboutDlg(platform::CWnd* parent = nullptr);

private:
    // Where its parts go at the window's DPI.
    void LayOut();
    void OnDpiChanged() override;

    platform::CStatic m_icon;
    platform::CStatic m_version;
    platform::CStatic m_notice;
    platform::CPushButton m_btnOk;
};

}  // namespace zintra
