// The application object: the program's one instance, its name (the executable's file name), its
// main window, and the start-up that hands control to InitInstance.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/WinTypes.h"

namespace platform {

class CWinApp {
public:
    // fallbackName: what the program calls itself when its executable's name gives no name
    // (started with an empty or odd argv[0]).
    explicit CWinApp(QString fallbackName = {});
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }

    // Creates the GUI application and calls InitInstance; gives the process's exit status.
    // Without a display it says so in one line on standard error and gives 1.
    int Run(int argc, char** argv);

    QPointer<QWidget> m_pMainWnd;
    QString m_pszAppName;

private:
    QString fallbackName_;
};

CWinApp* AfxGetApp();

// The program's name: the executable's file name without its extension, or the fallback when
// that is empty.
QString AppNameFromPath(const QString& executablePath, const QString& fallback);

}  // namespace platform
