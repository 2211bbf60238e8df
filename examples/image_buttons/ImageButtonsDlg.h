// The example's one window: a gradient, so that the buttons' clear parts show, and four image
// buttons: a picture only, a picture with a tool tip, a switch that changes picture at each
// press, and a button that keeps its grey look.
#pragma once

#include "draw/GdipButton.h"
#include "platform/Dialog.h"

namespace example {

class CImageButtonsDlg : public platform::CDialogEx {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 112;

    CImageButtonsDlg();

    platform::BOOL OnInitDialog() override;
    platform::BOOL OnEraseBkgnd(platform::CDC* dc) override;

private:
    // The push buttons the image buttons bind to; their captions name them for assistive tools.
    platform::CPushButton m_ctlPlain;
    platform::CPushButton m_ctlTip;
    platform::CPushButton m_ctlToggle;
    platform::CPushButton m_ctlDisabled;
    draw::CGdipButton m_btnPlain;
    draw::CGdipButton m_btnTip;
    draw::CGdipButton m_btnToggle;
    draw::CGdipButton m_btnDisabled;
};

}  // namespace example
