#include "platform/App.h"

#include <utility>

#include <QFileInfo>

namespace platform {

namespace {
CWinApp* theApp = nullptr;
}  // namespace

CWinApp::CWinApp(QString fallbackName) : fallbackName_(std::move(fallbackName)) {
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

QString AppNameFromPath(const QString& executablePath, const QString& fallback) {
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.isEmpty() ? fallback : name;
}

}  // namespace platform
