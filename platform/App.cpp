#include "platform/App.h"

#include <QFileInfo>

namespace platform {

namespace {
CWinApp* theApp = nullptr;
}  // namespace

CWinApp::CWinApp() {
    theApp = this;
}
CWinApp::~CWinApp() {
    if (theApp == this) {
        theApp = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return theApp;
}

QString AppNameFromPath(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName();
}

}  // namespace platform
