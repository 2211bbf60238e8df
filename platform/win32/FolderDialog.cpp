// The folder dialog is the system's own (the common item dialog, choosing folders), so that it
// looks and behaves as every other program's on the user's Windows: places, typing a path, the
// shell's folders. It runs on the program's one thread, which COM needs apartment-threaded.
#include "platform/FolderDialog.h"

#include <utility>

#include "platform/App.h"
#include "platform/Wnd.h"

#include "platform/win32/DialogWindow.h"
#include "platform/win32/ModalHook.h"
#include "platform/win32/Win32Types.h"

#include <shobjidl.h>

namespace platform {

namespace {

// A COM interface pointer released when it goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return pointer_; }
    T* Get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&pointer_);
    }
    void Reset() {
        if (pointer_ != nullptr) {
            std::exchange(pointer_, nullptr)->Release();
        }
    }

private:
    T* pointer_ = nullptr;
};

// COM for the dialog, apartment-threaded as the shell's dialogs need; a thread that has it
// already (OLE's drag and drop initialises it) keeps it as it is.
class ComScope {
public:
    ComScope() : entered_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (entered_) {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool entered_;
};

// A test's hook acts on the dialog once it is up, from a timer of the dialog's own loop; the
// dialog's window is the first the system activates while it opens.
::HHOOK activationHook = nullptr;
::HWND hookedDialog = nullptr;
IFileDialog* runningDialog = nullptr;

void CALLBACK RunHook(::HWND dialog, UINT, UINT_PTR timer, ::DWORD) {
    ::KillTimer(dialog, timer);
    if (const ModalHook hook = win32::CurrentModalHook()) {
        hook(win32::FromWin(dialog));
    }
    if (::IsWindow(dialog) && ::IsWindowVisible(dialog) && runningDialog != nullptr) {
        // Still up: dismissed, as a dialog the user closes is.
        runningDialog->Close(HRESULT_FROM_WIN32(ERROR_CANCELLED));
    }
}

LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && hookedDialog == nullptr) {
        hookedDialog = reinterpret_cast<::HWND>(wParam);
        ::SetTimer(hookedDialog, 1, 0, RunHook);
    }
    return ::CallNextHookEx(activationHook, code, wParam, lParam);
}

::HWND OwnerOf(CWnd* parent) {
    if (parent != nullptr && parent->GetSafeHwnd() != nullptr) {
        return win32::ToWin(parent->GetSafeHwnd());
    }
    if (::HWND modal = ActiveModalWindow()) {
        return modal;
    }
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd != nullptr) {
        return win32::ToWin(app->m_pMainWnd->GetSafeHwnd());
    }
    return nullptr;
}

}  // namespace

struct CFolderPickerDialog::Impl {
    CString initialFolder;
    CString title;
    CString chosen;
    CWnd* parent = nullptr;
};

CFolderPickerDialog::CFolderPickerDialog(const CString& initialFolder, CWnd* parent)
    : impl_(std::make_unique<Impl>()) {
    impl_->initialFolder = initialFolder;
    impl_->parent = parent;
}

CFolderPickerDialog::~CFolderPickerDialog() = default;

void CFolderPickerDialog::SetTitle(const CString& title) {
    impl_->title = title;
}

INT_PTR CFolderPickerDialog::DoModal() {
    impl_->chosen.clear();
    ComScope com;
    ComPtr<IFileDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileDialog, dialog.Out()))) {
        return IDCANCEL;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Folders only, real ones on disk (the transfer writes a file there), and only one that is.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (!impl_->title.empty()) {
        dialog->SetTitle(win32::Wide(impl_->title));
    }
    if (!impl_->initialFolder.empty()) {
        ComPtr<IShellItem> folder;
        if (SUCCEEDED(::SHCreateItemFromParsingName(win32::Wide(impl_->initialFolder), nullptr,
                                                    IID_IShellItem, folder.Out()))) {
            dialog->SetFolder(folder.Get());
        }
    }

    const bool hooked = static_cast<bool>(win32::CurrentModalHook());
    if (hooked) {
        hookedDialog = nullptr;
        runningDialog = dialog.Get();
        activationHook = ::SetWindowsHookExW(WH_CBT, OnActivate, nullptr, ::GetCurrentThreadId());
    }
    const HRESULT shown = dialog->Show(OwnerOf(impl_->parent));
    if (hooked) {
        ::UnhookWindowsHookEx(activationHook);
        activationHook = nullptr;
        runningDialog = nullptr;
        hookedDialog = nullptr;
    }
    if (FAILED(shown)) {
        return IDCANCEL;
    }
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(reinterpret_cast<IShellItem**>(result.Out())))) {
        return IDCANCEL;
    }
    wchar_t* path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) {
        return IDCANCEL;
    }
    impl_->chosen = win32::FromWide(path);
    ::CoTaskMemFree(path);
    return impl_->chosen.empty() ? IDCANCEL : IDOK;
}

CString CFolderPickerDialog::GetFolderPath() const {
    return impl_->chosen;
}

}  // namespace platform
