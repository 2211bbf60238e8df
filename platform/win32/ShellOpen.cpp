// The shell's "open" verb on a document, as Explorer does on a double click. The shell answers at
// once: it starts the document's program and does not wait for it, so there is nothing to be
// patient about.
#include "platform/ShellOpen.h"

#include "platform/win32/Win32Types.h"

namespace platform {

namespace {

bool Open(const std::wstring& document) {
    // A value above 32 is the shell's "done"; 32 or less is why not (no program for the type, no
    // such file, ...).
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", document.c_str(), nullptr, nullptr, SW_SHOW);
    return reinterpret_cast<::INT_PTR>(result) > 32;
}

}  // namespace

bool ShellOpen(const std::string& url, std::chrono::milliseconds) {
    return Open(win32::Utf8ToWstring(url));
}

bool ShellOpenDocument(const std::string& path, std::chrono::milliseconds) {
    // The full path, not a file:// address: the shell resolves a path by the file's type, and the
    // browser shows it with the name the user knows.
    return Open(win32::Utf8ToWstring(path));
}

}  // namespace platform
