#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "platform/ChildProcess.h"

namespace platform {

namespace {

// Inside a Flatpak or Snap sandbox the desktop portal opens documents, and Qt's desktop services
// ask it and report its answer.
bool Sandboxed() {
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

}  // namespace

bool ShellOpen(const std::string& url, std::chrono::milliseconds patience) {
    if (Sandboxed() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url)));
    }
    const ChildOutcome opener = RunChild("xdg-open", {url}, patience);
    return opener.kind == ChildOutcome::StillRunning ||
           (opener.kind == ChildOutcome::Exited && opener.exitCode == 0);
}

}  // namespace platform
