// A push button whose face is a picture: a main image and, optionally, an alternate one, drawn
// over the pixels of the parent window under the button, so that their transparent parts show
// the parent. The looks (normal, pressed, hot while the pointer hovers, grey; and normal,
// pressed and hot of the alternate image) are composed once, at the first paint after a main
// image is there, and a paint is then one block copy of one of them. In toggle mode each press
// switches between the main and the alternate set. The button can carry a tool tip.
//
// Bind it to a push button with SubclassWindow; the button is owner-drawn from then on. An owner
// of the framework's kind reflects the button's colour and draw requests to it by default.
#pragma once

#include <memory>

#include "draw/ButtonImage.h"
#include "platform/ColorMatrix.h"
#include "platform/ToolTip.h"
#include "platform/Wnd.h"

namespace draw {

class CMemDC_;

using platform::BOOL;
using platform::CDC;
using platform::UINT;

class CGdipButton : public platform::CButton {
public:
    CGdipButton();
    ~CGdipButton() override;

    // The images, from the program's PNG resources by id or from a file. A resource or file that
    // is missing or holds no picture gives FALSE and leaves the button as it was. A new image
    // shows at the next paint: the looks it affects are composed again (over the backdrop
    // captured the first time).
    BOOL LoadMainImage(UINT resourceId);
    BOOL LoadMainImage(const platform::CString& fileName);
    BOOL LoadAltImage(UINT resourceId);
    BOOL LoadAltImage(const platform::CString& fileName);
    // The grey look, whatever the pointer and the presses do. The look only: the window stays
    // enabled and takes presses unless its owner disables it.
    void SetDisabledLook(BOOL show);
    // Each press switches between the main and the alternate set. Switching the mode off goes
    // back to the main set.
    void SetToggleMode(BOOL toggle);
    // FALSE, and nothing changed, for an empty text or one longer than
    // platform::CToolTipCtrl::kMaxTextLength characters. The tip shows once the pointer has
    // rested over the button for two seconds.
    BOOL SetTipText(const platform::CString& text, BOOL activate);

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(platform::MSG* pMsg) override;
    void DrawItem(platform::DRAWITEMSTRUCT* lpDrawItemStruct) override;
    // Composes the looks at the first colour request with a main image; always null, so that
    // the owner's colours stay as they are.
    platform::HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, platform::CPoint point) override;
    platform::LRESULT OnMouseHover(platform::WPARAM wParam, platform::LPARAM lParam) override;
    platform::LRESULT OnMouseLeave(platform::WPARAM wParam, platform::LPARAM lParam) override;

    void CreateTip();
    void CopyBackdropTo(CDC* pDC);
    void CopyShownTo(CDC* pDC);

    BOOL m_bAltEnabled = platform::FALSE;
    BOOL m_bSurfacesReady = platform::FALSE;
    BOOL m_bShowDisabled = platform::FALSE;
    BOOL m_bToggleMode = platform::FALSE;
    BOOL m_bMouseOver = platform::FALSE;
    BOOL m_bTrackingMouse = platform::FALSE;
    BOOL m_bAltCurrent = platform::FALSE;
    std::unique_ptr<CButtonImage> m_pImageAlt;
    std::unique_ptr<CButtonImage> m_pImageMain;
    platform::CString m_strTip;
    std::unique_ptr<platform::CToolTipCtrl> m_pTip;
    CDC m_dcBackdrop;
    CDC m_dcNormal;
    CDC m_dcPressed;
    CDC m_dcHot;
    CDC m_dcAltNormal;
    CDC m_dcAltPressed;
    CDC m_dcAltHot;
    CDC m_dcDisabled;
    CDC* m_pShownDC = nullptr;

private:
    enum class Form { AtOrigin, Pressed, Brightened, Grey };
    // Draws the image over the backdrop on the composition surface, then keeps a copy as the
    // surface's picture.
    void ComposeAndCapture(CDC& surface, CMemDC_& composition, const CButtonImage& image,
                           Form form);
    BOOL TakeMainImage(std::unique_ptr<CButtonImage> image);
    BOOL TakeAltImage(std::unique_ptr<CButtonImage> image);
    void ReleaseAltLooks();
};

}  // namespace draw
