#include "app/ZintraApp.h"

#include <QApplication>
#include <QGuiApplication>

#include "ui/ZintraDlg.h"

namespace zintra {

CzintraApp::CzintraApp() : platform::CWinApp(QStringLiteral(ZINTRA_NAME)) {}

platform::BOOL CzintraApp::InitInstance() {
    platform::CWinApp::InitInstance();
    // One look on every desktop: the skin paints the main window, and the About box and message
    // boxes keep the same plain style everywhere.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The desktop entry's name: taskbars group the window with its entry by it, and on Wayland it
    // is the window's application id. The window class stays the program's name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZINTRA_APP_ID));
    CzintraDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // However the dialog ended, the program ends the same way; there is no loop of its own.
    return platform::FALSE;
}

}  // namespace zintra
