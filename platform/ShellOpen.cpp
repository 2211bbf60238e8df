#include "ShellOpen.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

namespace platform {

bool ShellOpen(const QUrl& url) {
    // With a GUI application the desktop services pick the launcher (xdg-open, or the portal in a
    // sandbox). A program run from the command line has no GUI application and needs no display
    // of its own, so it asks xdg-open directly, as the desktop services would.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        return QDesktopServices::openUrl(url);
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QString::fromLatin1(url.toEncoded())});
}

}  // namespace platform
