#include "platform/App.h"

#include <utility>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "platform/qt/QtTypes.h"

namespace platform {

namespace {
CWinApp* theApp = nullptr;
}  // namespace

CWinApp::CWinApp(CString fallbackName) : fallbackName_(std::move(fallbackName)) {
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

void CWinApp::SetDesktopFileName(const CString& name) {
    QGuiApplication::setDesktopFileName(ToQString(name));
}

void CWinApp::SetDefaultVisualManager() {
    QApplication::setStyle(QStringLiteral("Fusion"));
}

CString AppNameFromPath(const std::string& executablePath, const CString& fallback) {
    const QString name =
        QFileInfo(QString::fromLocal8Bit(executablePath.data(),
                                         static_cast<qsizetype>(executablePath.size())))
            .completeBaseName();
    return name.isEmpty() ? fallback : FromQString(name);
}

}  // namespace platform
