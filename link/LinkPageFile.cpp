#include "link/LinkPageFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QFile>
#include <QString>

#include "link/Utf8.h"
#include "platform/ShellOpen.h"

namespace zintra {

QByteArray CurrentDirectoryBytes() {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return QByteArray(buffer.data());
        }
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

QByteArray LinkPagePathBytes(const QByteArray& directory) {
    QByteArray path = directory;
    if (!path.endsWith('/')) {
        path += '/';
    }
    return path + kLinkPageName;
}

Text ForDisplay(const QByteArray& pathBytes) {
    return QFile::decodeName(pathBytes).toStdU16String();
}

Text SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error)).toStdU16String();
}

// The shell's name for the working directory: the user went there by it, links and all.
QByteArray ShellDirectory() {
    const char* pwd = std::getenv("PWD");
    return pwd != nullptr && pwd[0] == '/' ? QByteArray(pwd) : QByteArray();
}

// The directory's path as the user knows it: the shell's name when it still names this very
// directory, else the system's.
QByteArray UserDirectoryPath(const struct stat& directory) {
    const QByteArray shell = ShellDirectory();
    struct stat named {};
    if (!shell.isEmpty() && ::stat(shell.constData(), &named) == 0 &&
        named.st_dev == directory.st_dev && named.st_ino == directory.st_ino) {
        return shell;
    }
    return CurrentDirectoryBytes();
}

}  // namespace

QUrl LinkPageUrl() {
    const QByteArray directory = CurrentDirectoryBytes();
    if (directory.isEmpty()) {
        return {};
    }
    return QUrl(QStringLiteral("file://") +
                    QString::fromLatin1(LinkPagePathBytes(directory).toPercentEncoding("/")),
                QUrl::StrictMode);
}

LinkPageFileWriter::LinkPageFileWriter(platform::FileCalls& calls) : calls_(calls) {
    const platform::DirectoryHandle directory(".");
    ShownPagePath(directory.fd());
}

Text LinkPageFileWriter::ShownPagePath(int directory) {
    struct stat status {};
    const bool found = ::fstat(directory, &status) == 0;
    const bool removed = found && status.st_nlink == 0;
    if (found && !removed) {
        const QByteArray path = UserDirectoryPath(status);
        if (!path.isEmpty()) {
            lastKnownDirectory_ = path;
            return ForDisplay(LinkPagePathBytes(path));
        }
    }
    // A directory that is gone has no path any more; the one it had is what the user knows.
    const QByteArray last = lastKnownDirectory_.isEmpty() ? ShellDirectory() : lastKnownDirectory_;
    Text shown = last.isEmpty() ? Text(u"click.html") : ForDisplay(LinkPagePathBytes(last));
    if (removed) {
        shown += kDirectoryRemoved;
    }
    return shown;
}

PageWriteResult LinkPageFileWriter::WriteLinkPage(const Text& linkText) {
    // Everything below reaches the directory through this one descriptor: if the directory is
    // renamed or another one takes its name meanwhile, the page still lands where the user is.
    const platform::DirectoryHandle directory(".");
    const Text path = ShownPagePath(directory.fd());
    if (!directory.valid()) {
        return {false, path, SystemReason(directory.error())};
    }
    const int error =
        platform::ReplaceFileAt(directory.fd(), kLinkPageName, WideToUtf8(linkText), calls_);
    if (error != 0) {
        return {false, path, SystemReason(error)};
    }
    return {true, path, {}};
}

bool DesktopLinkPageOpener::OpenLinkPage() {
    const QUrl url = LinkPageUrl();
    return url.isValid() && !url.isEmpty() && platform::ShellOpen(url.toEncoded().toStdString());
}

}  // namespace zintra
