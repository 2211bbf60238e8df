#include "app/ZintraApp.h"

#include <string>

#include "ui/Words.h"
#include "ui/ZintraDlg.h"

namespace zintra {

namespace {

platform::CString Widen(const char* ascii) {
    return platform::CString(ascii, ascii + std::char_traits<char>::length(ascii));
}

}  // namespace

CzintraApp::CzintraApp() : platform::CWinApp(Widen(ZINTRA_NAME)) {}

platform::BOOL CzintraApp::InitInstance() {
    platform::CWinApp::InitInstance();
    // One look on every desktop: the skin paints the main window, and the About box and message
    // boxes keep the same plain style everywhere.
    SetDefaultVisualManager();
    // The desktop entry's name: taskbars group the window with its entry by it, and on Wayland it
    // is the window's application id. The window class stays the program's name.
    SetDesktopFileName(Widen(ZINTRA_APP_ID));
    CzintraDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // However the dialog ended, the program ends the same way; there is no loop of its own.
    return platform::FALSE;
}

}  // namespace zintra
