#include "platform/App.h"

#include <string>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "platform/qt/QtTypes.h"

namespace platform {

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
