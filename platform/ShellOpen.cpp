#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

#include "platform/ChildProcess.h"

namespace platform {

namespace {

// Inside a Flatpak or Snap sandbox the desktop portal opens documents, and Qt's desktop services
// ask it and report its answer.
bool Sandboxed() {
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

}  // namespace

bool ShellOpen(const QUrl& url, std::chrono::milliseconds patience) {
    if (Sandboxed() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        return QDesktopServices::openUrl(url);
    }
    const ChildOutcome opener =
        RunChild(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())}, patience);
    return opener.kind == ChildOutcome::StillRunning ||
           (opener.kind == ChildOutcome::Exited && opener.exitCode == 0);
}

}  // namespace platform
