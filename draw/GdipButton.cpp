// Binding, the images, composing the looks and drawing.
#include "draw/GdipButton.h"

#include "draw/MemDC.h"
#include "platform/Graphics.h"

namespace draw {

using platform::CBitmap;
using platform::CRect;
using platform::FALSE;
using platform::SRCCOPY;
using platform::TRUE;

CGdipButton::CGdipButton() = default;

// m_pShownDC needs no release of its own, as it only points at one of the member surfaces deleted
// in the loop.
CGdipButton::~CGdipButton() {
    m_pImageMain.reset();
    m_pImageAlt.reset();
    if (m_pTip != nullptr) {
        m_pTip->DestroyWindow();
        m_pTip.reset();
    }
    for (CDC* surface : {&m_dcDisabled, &m_dcAltHot, &m_dcAltPressed, &m_dcAltNormal, &m_dcHot,
                         &m_dcPressed, &m_dcNormal, &m_dcBackdrop}) {
        surface->DeleteDC();
    }
}

// BS_OWNERDRAW turns the control's painting into draw requests, which DrawItem answers;
// SWP_FRAMECHANGED applies the new style to a window that already exists.
void CGdipButton::PreSubclassWindow() {
    ModifyStyle(0, platform::BS_OWNERDRAW, platform::SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CGdipButton::LoadMainImage(UINT resourceId) {
    return TakeMainImage(CButtonImage::FromResource(resourceId));
}

BOOL CGdipButton::LoadMainImage(const platform::CString& fileName) {
    return TakeMainImage(CButtonImage::FromFile(fileName));
}

BOOL CGdipButton::LoadAltImage(UINT resourceId) {
    return TakeAltImage(CButtonImage::FromResource(resourceId));
}

BOOL CGdipButton::LoadAltImage(const platform::CString& fileName) {
    return TakeAltImage(CButtonImage::FromFile(fileName));
}

// A deleted surface has a null handle, which is what CtlColor tests to decide what to compose
// again.
void CGdipButton::ReleaseAltLooks() {
    m_dcAltNormal.DeleteDC();
    m_dcAltPressed.DeleteDC();
    m_dcAltHot.DeleteDC();
}

// Takes ownership of the image. Null is refused before anything changes, so a failed load keeps
// the old picture and its looks. Otherwise the old looks go and the ready flag is cleared, so that
// the next CtlColor composes again; m_dcBackdrop stays, as it does not depend on the image.
BOOL CGdipButton::TakeMainImage(std::unique_ptr<CButtonImage> image) {
    if (image == nullptr) {
        return FALSE;
    }
    m_pImageMain = std::move(image);
    m_dcNormal.DeleteDC();
    m_dcPressed.DeleteDC();
    m_dcHot.DeleteDC();
    m_dcDisabled.DeleteDC();
    // The alternate hot look takes the main image's size.
    ReleaseAltLooks();
    m_bSurfacesReady = FALSE;
    Invalidate(TRUE);
    return TRUE;
}

// Only the alternate looks are dropped: the main ones keep their handles, so CtlColor passes over
// them. An alternate image loaded before a main one waits, since CtlColor composes nothing without
// m_pImageMain.
BOOL CGdipButton::TakeAltImage(std::unique_ptr<CButtonImage> image) {
    if (image == nullptr) {
        return FALSE;
    }
    m_pImageAlt = std::move(image);
    m_bAltEnabled = TRUE;
    ReleaseAltLooks();
    m_bSurfacesReady = FALSE;
    Invalidate(TRUE);
    return TRUE;
}

void CGdipButton::SetDisabledLook(BOOL show) {
    m_bShowDisabled = show;
    Invalidate(TRUE);
}

void CGdipButton::SetToggleMode(BOOL toggle) {
    m_bToggleMode = toggle;
    if (!toggle) {
        // DrawItem picks the set by this flag without looking at the mode, so a flag left set
        // would keep the alternate picture up.
        m_bAltCurrent = FALSE;
    }
    Invalidate(TRUE);
}

BOOL CGdipButton::OnEraseBkgnd(CDC*) {
    // The paint covers the whole button with one copy; anything drawn before it would flicker.
    return TRUE;
}

// Makes one look and keeps it in a surface of its own. The surface must hold no context yet, and
// m_pImageMain must be set, because the brightened and grey forms read their size from it.
void CGdipButton::ComposeAndCapture(CDC& surface, CMemDC_& composition, const CButtonImage& image,
                                    Form form) {
    const CRect rc = GetClientRect();
    const int w = rc.Width();
    const int h = rc.Height();

    // The looks share one composition surface, so the backdrop copy comes first: it covers the
    // previous look, which would otherwise show through the image's transparent parts.
    CopyBackdropTo(&composition);
    platform::Graphics graphics(&composition);
    switch (form) {
        case Form::AtOrigin:
            graphics.DrawImage(image.m_pPicture.get(), 0, 0);
            break;
        case Form::Pressed:
            graphics.DrawImage(image.m_pPicture.get(), 1, 1);
            break;
        case Form::Brightened:
        case Form::Grey: {
            platform::ImageAttributes attributes;
            attributes.SetColorMatrix(form == Form::Brightened ? &platform::kBrightenMatrix
                                                               : &platform::kGreyMatrix);
            // Both sets take the main image's size here, the alternate one too.
            const auto wm = static_cast<int>(m_pImageMain->m_pPicture->GetWidth());
            const auto hm = static_cast<int>(m_pImageMain->m_pPicture->GetHeight());
            graphics.DrawImage(image.m_pPicture.get(), platform::Rect{0, 0, wm, hm}, 0, 0, wm, hm,
                               platform::UnitPixel, &attributes);
            break;
        }
    }

    surface.CreateCompatibleDC(&composition);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&composition, w, h);
    // The surface keeps the bitmap's pixels for as long as it lives.
    surface.SelectObject(&bitmap);
    surface.BitBlt(0, 0, w, h, &composition, 0, 0, SRCCOPY);
}

platform::HBRUSH CGdipButton::CtlColor(CDC* pDC, UINT) {
    // Once the looks are ready, later requests stop here. Without a main image the flag stays
    // clear, so the next request tries again.
    if (m_bSurfacesReady || m_pImageMain == nullptr) {
        return nullptr;
    }
    const CRect rc = GetClientRect();
    const int w = rc.Width();
    const int h = rc.Height();
    CMemDC_ composition(pDC, rc);

    // Captured once and kept for later compositions. The window rectangle is converted to the
    // parent's client coordinates to find the pixels underneath: a button at (16, 24) in its
    // parent copies from (16, 24) there to (0, 0) here.
    if (m_dcBackdrop.GetSafeHdc() == nullptr) {
        const platform::HWND parent = GetParent();
        platform::CClientDC parentDC(parent);
        CRect rcWindow = GetWindowRect();
        platform::ScreenToClient(parent, &rcWindow);
        m_dcBackdrop.CreateCompatibleDC(&parentDC);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&parentDC, w, h);
        m_dcBackdrop.SelectObject(&bitmap);
        m_dcBackdrop.BitBlt(0, 0, w, h, &parentDC, rcWindow.left, rcWindow.top, SRCCOPY);
    }

    // The normal look's handle stands for the whole main set, because TakeMainImage drops the four
    // together.
    if (m_dcNormal.GetSafeHdc() == nullptr) {
        const CButtonImage& main = *m_pImageMain;
        ComposeAndCapture(m_dcNormal, composition, main, Form::AtOrigin);
        if (m_dcPressed.GetSafeHdc() == nullptr) {
            ComposeAndCapture(m_dcPressed, composition, main, Form::Pressed);
        }
        if (m_dcHot.GetSafeHdc() == nullptr) {
            ComposeAndCapture(m_dcHot, composition, main, Form::Brightened);
        }
        if (m_dcDisabled.GetSafeHdc() == nullptr) {
            ComposeAndCapture(m_dcDisabled, composition, main, Form::Grey);
        }
    }

    // m_bAltEnabled is set only after TakeAltImage has stored an image, so m_pImageAlt is not null
    // here.
    if (m_dcAltNormal.GetSafeHdc() == nullptr && m_bAltEnabled) {
        const CButtonImage& alt = *m_pImageAlt;
        ComposeAndCapture(m_dcAltNormal, composition, alt, Form::AtOrigin);
        if (m_dcAltPressed.GetSafeHdc() == nullptr && m_bAltEnabled) {
            ComposeAndCapture(m_dcAltPressed, composition, alt, Form::Pressed);
        }
        if (m_dcAltHot.GetSafeHdc() == nullptr) {
            ComposeAndCapture(m_dcAltHot, composition, alt, Form::Brightened);
        }
    }

    if (m_pShownDC == nullptr) {
        m_pShownDC = &m_dcNormal;
    }
    m_bSurfacesReady = TRUE;
    // The composition surface goes here, copying the last look composed onto pDC; the draw
    // request that follows copies the look to show over it.
    return nullptr;
}

void CGdipButton::DrawItem(platform::DRAWITEMSTRUCT* lpDrawItemStruct) {
    CDC* pDC = lpDrawItemStruct->pDC;
    if (m_bShowDisabled) {
        m_pShownDC = &m_dcDisabled;
    } else {
        const bool pressed = (lpDrawItemStruct->itemState & platform::ODS_SELECTED) != 0;
        // Flipped before the look is picked, so a press in the main set shows the alternate
        // pressed look at once, and the release stays in the alternate set. Under the grey look
        // this branch is not reached.
        if (m_bToggleMode && pressed) {
            m_bAltCurrent = !m_bAltCurrent;
        }
        if (pressed) {
            m_pShownDC = m_bAltCurrent ? &m_dcAltPressed : &m_dcPressed;
        } else if (m_bMouseOver) {
            m_pShownDC = m_bAltCurrent ? &m_dcAltHot : &m_dcHot;
        } else {
            m_pShownDC = m_bAltCurrent ? &m_dcAltNormal : &m_dcNormal;
        }
    }
    CopyShownTo(pDC);
}

void CGdipButton::CopyShownTo(CDC* pDC) {
    // A look not composed yet has no handle, as when a draw request comes before a main image is
    // loaded; nothing is drawn then.
    if (m_pShownDC == nullptr || m_pShownDC->GetSafeHdc() == nullptr) {
        return;
    }
    const CRect rc = GetClientRect();
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), m_pShownDC, 0, 0, SRCCOPY);
}

void CGdipButton::CopyBackdropTo(CDC* pDC) {
    if (m_dcBackdrop.GetSafeHdc() == nullptr) {
        return;
    }
    const CRect rc = GetClientRect();
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &m_dcBackdrop, 0, 0, SRCCOPY);
}

}  // namespace draw
