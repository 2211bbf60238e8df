/*
 * Lays out four push buttons in a row, binds an image button to each and paints the gradient
 * behind them. The constructor places the controls; OnInitDialog then binds them and gives them
 * their pictures and modes. The gradient is what the image buttons copy from the parent as their
 * backdrop.
 */
#include "ImageButtonsDlg.h"

#include <cmath>

#include "resource.h"

namespace example {

using platform::BOOL;
using platform::COLORREF;
using platform::RGB;
using platform::TRUE;

namespace {

constexpr COLORREF kLeft = RGB(40, 40, 120);
constexpr COLORREF kRight = RGB(200, 120, 40);
constexpr int kButtonSize = 64;
constexpr int kButtonTop = 24;

// Linear blend rounded to the nearest integer: from 40 to 200 at x 50 of last 100 gives 40 + 160 *
// 0.5 = 120.
int Between(int from, int to, int x, int last) {
    return static_cast<int>(std::lround(from + (to - from) * static_cast<double>(x) / last));
}

}  // namespace

CImageButtonsDlg::CImageButtonsDlg()
    : m_ctlPlain(this, IDC_PLAIN, u"Play"),
      m_ctlTip(this, IDC_TIP, u"Information"),
      m_ctlToggle(this, IDC_TOGGLE, u"Power"),
      m_ctlDisabled(this, IDC_DISABLED, u"Apple (unavailable)") {
    SetWindowText(u"image buttons");
    MoveWindow(platform::CRect(0, 0, kWidth, kHeight));
    int left = 16;
    for (platform::CPushButton* button : {&m_ctlPlain, &m_ctlTip, &m_ctlToggle, &m_ctlDisabled}) {
        button->MoveWindow(
            platform::CRect(left, kButtonTop, left + kButtonSize, kButtonTop + kButtonSize));
        // A step of 96 leaves 32 between buttons 64 wide: they start at 16, 112, 208 and 304, and
        // the last ends at 368, inside kWidth.
        left += 96;
    }
}

BOOL CImageButtonsDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // Binding comes before the settings below, because the tip is created on the button's window
    // and takes its client rectangle.
    m_btnPlain.SubclassWindow(m_ctlPlain.GetSafeHwnd());
    m_btnTip.SubclassWindow(m_ctlTip.GetSafeHwnd());
    m_btnToggle.SubclassWindow(m_ctlToggle.GetSafeHwnd());
    m_btnDisabled.SubclassWindow(m_ctlDisabled.GetSafeHwnd());

    m_btnPlain.LoadMainImage(IDB_PLAIN);
    m_btnTip.LoadMainImage(IDB_TIP);
    m_btnTip.SetTipText(u"This button has a tool tip.", TRUE);
    m_btnToggle.LoadMainImage(IDB_TOGGLE);
    m_btnToggle.LoadAltImage(IDB_TOGGLE_ON);
    m_btnToggle.SetToggleMode(TRUE);
    m_btnDisabled.LoadMainImage(IDB_DISABLED);
    m_btnDisabled.SetDisabledLook(TRUE);
    return TRUE;
}

BOOL CImageButtonsDlg::OnEraseBkgnd(platform::CDC* dc) {
    // Left to right across the whole client area, one colour per column.
    const platform::CRect client = GetClientRect();
    // The last column's index, not the width, so that column 0 is exactly kLeft and the last
    // column exactly kRight.
    const int last = client.Width() - 1;
    for (int x = 0; x <= last; ++x) {
        const COLORREF c =
            RGB(Between(platform::GetRValue(kLeft), platform::GetRValue(kRight), x, last),
                Between(platform::GetGValue(kLeft), platform::GetGValue(kRight), x, last),
                Between(platform::GetBValue(kLeft), platform::GetBValue(kRight), x, last));
        dc->FillSolidRect(x, 0, 1, client.Height(), c);
    }
    return TRUE;
}

}  // namespace example
