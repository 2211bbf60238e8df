#include "link/LinkPageFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <QFile>
#include <QSaveFile>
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

// The name QSaveFile is given for the page. QSaveFile turns a relative name into an absolute one
// through the directory's name as text, which loses the bytes of a name that is not valid UTF-8:
// the page would then be meant for a directory that does not exist. Through the process's own
// link to its working directory the system finds the directory itself, whatever its name.
QString SaveFileName() {
#ifdef Q_OS_LINUX
    if (::access("/proc/self/cwd", F_OK) == 0) {
        return QStringLiteral("/proc/self/cwd/") + QString::fromLatin1(kLinkPageName);
    }
#endif
    return QString::fromLatin1(kLinkPageName);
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

PageWriteResult LinkPageFileWriter::WriteLinkPage(const Text& linkText) {
    const QByteArray directory = CurrentDirectoryBytes();
    if (directory.isEmpty()) {
        const int error = errno;
        return {false, Text(u"click.html"), SystemReason(error)};
    }
    const Text path = ForDisplay(LinkPagePathBytes(directory));
    const std::string bytes = WideToUtf8(linkText);

    QSaveFile file(SaveFileName());
    // Unbuffered, so that a full disk fails the write itself: a buffered write only fails when
    // commit() flushes it, and commit() does not look at that failure but puts the empty or
    // cut-off page in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {false, path, file.errorString().toStdU16String()};
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const Text reason = file.errorString().toStdU16String();
        file.cancelWriting();
        return {false, path, reason};
    }
    if (!file.commit()) {
        return {false, path, file.errorString().toStdU16String()};
    }
    return {true, path, {}};
}

bool DesktopLinkPageOpener::OpenLinkPage() {
    const QUrl url = LinkPageUrl();
    return url.isValid() && !url.isEmpty() && platform::ShellOpen(url);
}

}  // namespace zintra
