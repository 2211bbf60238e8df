// The application object and its name, which is the executable's file name.
#include "platform/App.h"

#include <cstddef>
#include <string>

#include "platform/win32/Win32Types.h"

namespace platform {

// Windows groups a window with its program by the executable; it needs no desktop entry.
void CWinApp::SetDesktopFileName(const CString&) {}

// The system draws the boxes and controls, in its own visual style (common controls 6).
void CWinApp::SetDefaultVisualManager() {}

CString AppNameFromPath(const std::string& executablePath, const CString& fallback) {
    // Either separator: the system's, and the one a path typed by hand may have.
    const std::size_t slash = executablePath.find_last_of("\\/");
    std::string name =
        slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    if (name.empty()) {
        return fallback;
    }
    // UTF-8, as the program keeps the system's paths.
    const std::wstring wide = win32::Utf8ToWstring(name);
    return win32::FromWide(wide.c_str(), wide.size());
}

}  // namespace platform
