// The handlers' default behaviour that is the same on every backend: a window takes no part in
// what it does not handle, and a dialog's OK and Cancel buttons, with Enter and Esc that press
// them, end its modal run with their id.
#include "platform/Dialog.h"
#include "platform/Wnd.h"

namespace platform {

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

HBRUSH CWnd::CtlColor(CDC*, UINT) {
    return nullptr;
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}

LRESULT CWnd::OnMouseHover(WPARAM, LPARAM) {
    return 0;
}

LRESULT CWnd::OnMouseLeave(WPARAM, LPARAM) {
    return 0;
}

bool CWnd::PaintWindow() {
    return false;
}

BOOL CDialogEx::OnInitDialog() {
    return TRUE;
}
void CDialogEx::OnOK() {
    EndDialog(IDOK);
}
void CDialogEx::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialogEx::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace platform
