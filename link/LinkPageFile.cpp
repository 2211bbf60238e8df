#include "LinkPageFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <QFile>
#include <QSaveFile>
#include <QString>

#include "Utf8.h"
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

    // The relative name lets the system resolve it against the working directory itself, so the
    // directory's name never passes through a text conversion.
    QSaveFile file(QString::fromLatin1(kLinkPageName));
    if (!file.open(QIODevice::WriteOnly)) {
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
