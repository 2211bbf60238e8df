/*
 * The constructor chooses between a bitmap of its own and the target's context, and the destructor
 * undoes that same choice by m_bOffscreen. A null target counts as not off-screen, so nothing is
 * copied at the end.
 */
#include "draw/MemDC.h"

namespace draw {

using platform::CRect;

CMemDC_::CMemDC_(platform::CDC* pDC, CRect rect)
    : m_pTargetDC(pDC), m_bOffscreen(pDC != nullptr && !pDC->IsPrinting()) {
    if (pDC == nullptr) {
        return;
    }
    if (!m_bOffscreen) {
        // The page itself, with the state it is drawn in.
        Attach(pDC->GetSafeHdc());
        m_bPrinting = pDC->m_bPrinting;
        SetTextColor(pDC->GetTextColor());
        SetBkColor(pDC->GetBkColor());
        SetBkMode(pDC->GetBkMode());
        return;
    }
    CreateCompatibleDC(pDC);
    if (rect == CRect()) {
        pDC->GetClipBox(&m_rcArea);
    } else {
        m_rcArea = rect;
    }
    m_bmpSurface.CreateCompatibleBitmap(pDC, m_rcArea.Width(), m_rcArea.Height());
    m_pPrevBitmap = SelectObject(&m_bmpSurface);
    // Maps the area's corner to the bitmap's first pixel: with an area starting at (10, 20),
    // drawing at (10, 20) lands on pixel (0, 0).
    SetWindowOrg(m_rcArea.left, m_rcArea.top);
}

CMemDC_::~CMemDC_() {
    if (m_bOffscreen) {
        m_pTargetDC->BitBlt(m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), this,
                            m_rcArea.left, m_rcArea.top, platform::SRCCOPY);
        // A bitmap cannot be deleted properly while selected, so the previous one goes back first.
        SelectObject(m_pPrevBitmap);
        m_bmpSurface.DeleteObject();
        DeleteDC();
    } else {
        // The target's context is the target's to end.
        Detach();
    }
}

}  // namespace draw
