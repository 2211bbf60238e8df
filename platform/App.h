// The application object: the program's one instance, its name (the executable's file name), its
// main window, and the start-up that hands control to InitInstance.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {

class CWnd;

class CWinApp {
public:
    // fallbackName: what the program calls itself when its executable's name gives no name
    // (started with an empty or odd argv[0]).
    explicit CWinApp(CString fallbackName = {});
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }

    // Creates the GUI application and calls InitInstance; gives the process's exit status.
    // Without a display it says so in one line on standard error and gives 1.
    int Run(int argc, char** argv);

    // The desktop entry's name (its file name without ".desktop"): taskbars group the window with
    // the entry by it.
    void SetDesktopFileName(const CString& name);
    // One look on every desktop: the platform's plain style for the boxes and dialogs it draws,
    // whatever the desktop's theme.
    void SetDefaultVisualManager();

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;

private:
    CString fallbackName_;
};

CWinApp* AfxGetApp();

// The program's name: the executable's file name without its extension, or the fallback when
// that is empty. The path comes as the system gives it, in bytes.
CString AppNameFromPath(const std::string& executablePath, const CString& fallback);

}  // namespace platform
