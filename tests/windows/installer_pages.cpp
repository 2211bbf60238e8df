// Goes through an interactive installer's pages as a user pressing Enter does: Next (Install) on
// each page but the installing one, which moves on by itself, until the last one, whose check box
// (the offer to start the program) it reads, then Finish with the box as it is. Prints the box's
// text and state; exit status 0 when the last page had a ticked box, 1 when it had none or an
// unticked one, 2 on a wrong command line or an installer that did not start or never got to the
// end.
//   installer_pages.exe SETUP.exe [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Found {
    DWORD process = 0;
    HWND window = nullptr;
};

BOOL CALLBACK FindTop(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (process == found->process && ::IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindProgressBar(HWND window, LPARAM data) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"msctls_progress32" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindCheckBox(HWND window, LPARAM data) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    const LONG_PTR type = ::GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    if (std::wstring(name) == L"Button" && ::IsWindowVisible(window) &&
        (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

// A window's text, in UTF-8.
std::string Utf8(HWND window) {
    wchar_t text[1024] = {};
    ::GetWindowTextW(window, text, 1024);
    char utf8[4096] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), nullptr, nullptr);
    return utf8;
}

// A message box's words: its static controls' texts (the system numbers them as it likes).
BOOL CALLBACK AddStaticText(HWND window, LPARAM data) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"Static") {
        *reinterpret_cast<std::string*>(data) += Utf8(window);
    }
    return TRUE;
}

// A button pressed, as a click does. A press that ends the installer may never be answered.
void Press(HWND button) {
    ::SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
}

// The installer's end, its exit status printed; RESULT if it ended well, 1 if not.
int Ended(HANDLE process, int result) {
    ::WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process, &status);
    std::printf("the installer's exit status: %lu\n", status);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 2;
    }
    std::wstring line = L"\"" + std::wstring(argv[1]) + L"\"";
    for (int i = 2; i < argc; ++i) {
        line += L" " + std::wstring(argv[i]);
    }
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &start, &process)) {
        std::printf("the installer did not start: %lu\n", ::GetLastError());
        return 2;
    }
    // A page at a time; the installer's own time bounds the whole (the test has a timeout).
    bool asked = false;
    for (;;) {
        if (::WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) {
            if (asked) {
                return Ended(process.hProcess, 3);
            }
            DWORD status = 0;
            ::GetExitCodeProcess(process.hProcess, &status);
            std::printf("the installer ended before its last page, with exit status %lu\n", status);
            return 2;
        }
        Found found{process.dwProcessId, nullptr};
        ::EnumWindows(FindTop, reinterpret_cast<LPARAM>(&found));
        if (found.window == nullptr) {
            continue;
        }
        // A box that asks Retry or Cancel (the program is running), or any other with Retry: its
        // text, then the way out; then on to the installer's end.
        if (HWND retry = ::GetDlgItem(found.window, IDRETRY); retry != nullptr) {
            std::string words;
            ::EnumChildWindows(found.window, AddStaticText, reinterpret_cast<LPARAM>(&words));
            std::printf("asked: %s\n", words.c_str());
            std::fflush(stdout);
            HWND cancel = ::GetDlgItem(found.window, IDCANCEL);
            // Abort, Retry, Ignore has no Cancel: Abort is its way out.
            Press(cancel != nullptr ? cancel : ::GetDlgItem(found.window, IDABORT));
            asked = true;
            continue;
        }
        HWND next = ::GetDlgItem(found.window, IDOK);
        if (next == nullptr || !::IsWindowEnabled(next) || !::IsWindowVisible(next)) {
            // Stopped, an installer may leave only its Cancel to press.
            HWND cancel = ::GetDlgItem(found.window, IDCANCEL);
            if (asked && cancel != nullptr && ::IsWindowEnabled(cancel)) {
                Press(cancel);
            }
            continue;
        }
        // The installing page goes on to the next by itself when it is done; a press of Next
        // there as well would go one page too far. Stopped, it may wait for Close.
        HWND bar = nullptr;
        ::EnumChildWindows(found.window, FindProgressBar, reinterpret_cast<LPARAM>(&bar));
        if (bar != nullptr && !asked) {
            continue;
        }
        HWND box = nullptr;
        ::EnumChildWindows(found.window, FindCheckBox, reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) {
            Press(next);
            continue;
        }
        const bool ticked = ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
        std::printf("%s: %s\n", Utf8(box).c_str(), ticked ? "ticked" : "not ticked");
        std::fflush(stdout);
        Press(next);
        return Ended(process.hProcess, ticked ? 0 : 1);
    }
}
