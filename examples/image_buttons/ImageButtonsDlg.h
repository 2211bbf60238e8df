// The example's one window: a gradient, so that the buttons' clear parts show, and four image
// buttons: a picture only, a picture with a tool tip, a switch that changes picture at each
// press, and a button that keeps its grey look.
#pragma once

#include <QPushButton>

#include "draw/GdipButton.h"
#include "platform/Dialog.h"

namespace example {

class CImageButtonsDlg : public platform::CDialogEx {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 112;

    CImageButtonsDlg();

    platform::BOOL OnInitDialog() override;
    platform::BOOL OnEraseBkgnd(platform::CDC* dc) override;

private:
    QPushButton* AddButton(const QString& name, int left);

    QPushButton* m_ctlPlain;
    QPushButton* m_ctlTip;
    QPushButton* m_ctlToggle;
    QPushButton* m_ctlDisabled;
    draw::CGdipButton m_btnPlain;
    draw::CGdipButton m_btnTip;
    draw::CGdipButton m_btnToggle;
    draw::CGdipButton m_btnDisabled;
};

}  // namespace example
