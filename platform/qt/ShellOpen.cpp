#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "platform/ChildProcess.h"
#include "platform/FileUrl.h"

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

bool ShellOpenDocument(const std::string& path, std::chrono::milliseconds patience) {
    // The desktop's openers take addresses; every byte of the folder's name that is not plain
    // ASCII is percent-encoded, so the address reaches them whole.
    return ShellOpen(FileUrl(path), patience);
}

}  // namespace platform
