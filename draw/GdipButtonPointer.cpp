// The pointer over the button: the hot look while it hovers, and the tool tip, which hears of
// every message the button takes.
#include "draw/GdipButton.h"

namespace draw {

using platform::FALSE;
using platform::TRUE;

void CGdipButton::OnMouseMove(UINT nFlags, platform::CPoint point) {
    if (!m_bTrackingMouse) {
        platform::TRACKMOUSEEVENT tme;
        tme.cbSize = sizeof(tme);
        tme.dwFlags = platform::TME_HOVER | platform::TME_LEAVE;
        tme.hwndTrack = GetSafeHwnd();
        tme.dwHoverTime = 1;
        m_bTrackingMouse = platform::TrackMouseEvent(&tme);
    }
    CButton::OnMouseMove(nFlags, point);
}

platform::LRESULT CGdipButton::OnMouseHover(platform::WPARAM, platform::LPARAM) {
    m_bMouseOver = TRUE;
    Invalidate(TRUE);
    // A new tip at every entry, active whatever the owner last asked.
    if (m_pTip != nullptr) {
        m_pTip->DestroyWindow();
        m_pTip.reset();
    }
    SetTipText(m_strTip, TRUE);
    if (m_pTip != nullptr && m_pTip->IsWindow()) {
        m_pTip->Update();
    }
    return 0;
}

platform::LRESULT CGdipButton::OnMouseLeave(platform::WPARAM, platform::LPARAM) {
    m_bTrackingMouse = FALSE;
    m_bMouseOver = FALSE;
    Invalidate(TRUE);
    return 0;
}

void CGdipButton::CreateTip() {
    if (m_pTip != nullptr) {
        return;
    }
    m_pTip = std::make_unique<platform::CToolTipCtrl>();
    m_pTip->Create(this);
    m_pTip->Activate(TRUE);
}

BOOL CGdipButton::SetTipText(const platform::CString& text, BOOL activate) {
    // Checked before anything changes: a refused text leaves the stored one and the tip alone.
    if (text.empty() ||
        text.size() > static_cast<std::size_t>(platform::CToolTipCtrl::kMaxTextLength)) {
        return FALSE;
    }
    CreateTip();
    m_strTip = text;
    if (m_pTip->GetToolCount() == 0) {
        m_pTip->AddTool(this, text, GetClientRect(), 1);
    }
    m_pTip->UpdateTipText(text, this, 1);
    m_pTip->SetDelayTime(platform::TTDT_AUTOMATIC, 2000);
    m_pTip->Activate(activate);
    return TRUE;
}

BOOL CGdipButton::PreTranslateMessage(platform::MSG* pMsg) {
    // A quick second click is one more press, not a double click.
    if (pMsg->message == platform::WM_LBUTTONDBLCLK) {
        pMsg->message = platform::WM_LBUTTONDOWN;
    }
    if (m_pTip != nullptr && m_pTip->IsWindow()) {
        m_pTip->RelayEvent(pMsg);
    }
    return CButton::PreTranslateMessage(pMsg);
}

}  // namespace draw
