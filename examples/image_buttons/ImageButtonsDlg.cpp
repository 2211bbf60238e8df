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

int Between(int from, int to, int x, int last) {
    return static_cast<int>(std::lround(from + (to - from) * static_cast<double>(x) / last));
}

}  // namespace

CImageButtonsDlg::CImageButtonsDlg()
    : m_ctlPlain(AddButton(QStringLiteral("Play"), 16)),
      m_ctlTip(AddButton(QStringLiteral("Information"), 112)),
      m_ctlToggle(AddButton(QStringLiteral("Power"), 208)),
      m_ctlDisabled(AddButton(QStringLiteral("Apple (unavailable)"), 304)) {
    setWindowTitle(QStringLiteral("image buttons"));
    setFixedSize(kWidth, kHeight);
}

QPushButton* CImageButtonsDlg::AddButton(const QString& name, int left) {
    // The caption is never drawn; it names the button for assistive tools.
    auto* button = new QPushButton(name, this);
    button->setGeometry(left, kButtonTop, kButtonSize, kButtonSize);
    // Enter belongs to the dialog, not to whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

BOOL CImageButtonsDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    m_btnPlain.SubclassWindow(m_ctlPlain);
    m_btnTip.SubclassWindow(m_ctlTip);
    m_btnToggle.SubclassWindow(m_ctlToggle);
    m_btnDisabled.SubclassWindow(m_ctlDisabled);

    m_btnPlain.LoadMainImage(IDB_PLAIN);
    m_btnTip.LoadMainImage(IDB_TIP);
    m_btnTip.SetTipText(QStringLiteral("This button has a tool tip."), TRUE);
    m_btnToggle.LoadMainImage(IDB_TOGGLE);
    m_btnToggle.LoadAltImage(IDB_TOGGLE_ON);
    m_btnToggle.SetToggleMode(TRUE);
    m_btnDisabled.LoadMainImage(IDB_DISABLED);
    m_btnDisabled.SetDisabledLook(TRUE);
    return TRUE;
}

BOOL CImageButtonsDlg::OnEraseBkgnd(platform::CDC* dc) {
    // Left to right across the whole client area, one colour per column.
    const int last = width() - 1;
    for (int x = 0; x <= last; ++x) {
        const COLORREF c =
            RGB(Between(platform::GetRValue(kLeft), platform::GetRValue(kRight), x, last),
                Between(platform::GetGValue(kLeft), platform::GetGValue(kRight), x, last),
                Between(platform::GetBValue(kLeft), platform::GetBValue(kRight), x, last));
        dc->FillSolidRect(x, 0, 1, height(), c);
    }
    return TRUE;
}

}  // namespace example
