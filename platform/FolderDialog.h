// The desktop's dialog for choosing a folder, run modally like every other box of the program.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

namespace platform {

class CWnd;

class CFolderPickerDialog {
public:
    // Opens at initialFolder; owned by parent's window.
    CFolderPickerDialog(const CString& initialFolder, CWnd* parent);
    ~CFolderPickerDialog();
    CFolderPickerDialog(const CFolderPickerDialog&) = delete;
    CFolderPickerDialog& operator=(const CFolderPickerDialog&) = delete;

    void SetTitle(const CString& title);
    // IDOK when a folder was chosen, IDCANCEL otherwise.
    INT_PTR DoModal();
    CString GetFolderPath() const;

    // The backend's dialog; defined by the backend.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
