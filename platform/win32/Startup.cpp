// Start-up of the GUI program: the common controls, the restart registration where the system
// offers it, GDI+, then InitInstance, whose modal dialog is the program's whole life.
#include <string>

#include "platform/App.h"

#include "platform/win32/GdiplusStartup.h"
#include "platform/win32/Win32Types.h"

#include <commctrl.h>

namespace platform {

namespace {

// Looked up at run time: older systems have no restart manager, and then there is nothing to
// register with.
void RegisterForRestart() {
    using Register = HRESULT(WINAPI*)(PCWSTR, ::DWORD);
    ::HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return;
    }
    const auto found = ::GetProcAddress(kernel, "RegisterApplicationRestart");
    if (found == nullptr) {
        return;
    }
    Register registerRestart = nullptr;
    static_assert(sizeof(registerRestart) == sizeof(found));
    __builtin_memcpy(&registerRestart, &found, sizeof(found));
    registerRestart(nullptr, 0);
}

}  // namespace

int CWinApp::Run(int argc, char** argv) {
    // The executable's own file name, whatever the command line's first word says.
    wchar_t path[MAX_PATH * 2] = {};
    const ::DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    const std::string module =
        length > 0 ? win32::WstringToUtf8(std::wstring_view(path, length))
                   : (argc > 0 && argv[0] != nullptr ? std::string(argv[0]) : std::string());
    m_pszAppName = AppNameFromPath(module, fallbackName_);

    ::INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&controls);
    RegisterForRestart();
    win32::StartGdiplus();
    InitInstance();
    return 0;
}

}  // namespace platform
