// A progress window for work that runs while the user waits: a line or two of text, a bar, and a
// Cancel button. It runs modally (the owner takes no input meanwhile) while the work goes on in
// the event loop, and the work ends it.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

namespace platform {

class CWnd;

class CProgressDlg {
public:
    explicit CProgressDlg(CWnd* parent);
    ~CProgressDlg();
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    void SetWindowText(const CString& title);
    void SetCancelText(const CString& text);
    void SetText(const CString& text);
    // A range of 0 to 0 shows work under way whose end is not known yet.
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    void SetMinimumWidth(int pixels);

    // Runs until EndDialog or Cancel: IDOK when the work ended it, IDCANCEL when the user did.
    INT_PTR DoModal();
    void EndDialog(INT_PTR result);

    // The backend's window; defined by the backend.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
