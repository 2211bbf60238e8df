// The owner-drawn button: the system asks its owner to draw it (WM_DRAWITEM), and the owner's
// default handling reflects the request to the button's DrawItem.
#include "platform/Dialog.h"
#include "platform/Wnd.h"

#include "platform/win32/Win32Types.h"

namespace platform {

using win32::ToWin;

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

// The system paints the button and sends the owner its draw request.
bool CButton::PaintWindow() {
    return false;
}

void CButton::PaintOwnerDrawn(CDC* dc) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return;
    }
    // A button has no ground of its own: what the handler leaves unerased stays as it was.
    OnEraseBkgnd(dc);

    auto* owner = dynamic_cast<CDialogEx*>(CWnd::FromHandlePermanent(GetParent()));
    if (owner != nullptr) {
        owner->OnCtlColor(dc, GetSafeHwnd(), CTLCOLOR_BTN);
    } else {
        CtlColor(dc, CTLCOLOR_BTN);
    }

    const auto state = static_cast<UINT>(::SendMessageW(hwnd, BM_GETSTATE, 0, 0));
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.hwndItem = GetSafeHwnd();
    item.pDC = dc;
    item.rcItem = GetClientRect();
    item.itemState = ((state & BST_PUSHED) ? ODS_SELECTED : 0) |
                     (::GetFocus() == hwnd ? ODS_FOCUS : 0) |
                     (::IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    if (owner != nullptr) {
        owner->OnDrawItem(GetDlgCtrlID(), &item);
    } else {
        DrawItem(&item);
    }
}

}  // namespace platform
