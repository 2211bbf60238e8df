// The dialog handlers' default behaviour that is the same on every backend: the OK and Cancel
// buttons, and Enter and Esc that press them, end the modal run with their id.
#include "platform/Dialog.h"

namespace platform {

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
