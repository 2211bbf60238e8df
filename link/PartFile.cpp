#include "link/PartFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

namespace zintra {

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

PartFile::~PartFile() {
    Close();
}

bool PartFile::Open(const QString& path, bool fresh) {
    Close();
    path_ = path;
    const QByteArray name = QFile::encodeName(path);
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
    if (fresh) {
        flags |= O_TRUNC;
    }
    do {
        fd_ = ::open(name.constData(), flags, 0644);
    } while (fd_ < 0 && errno == EINTR);
    error_ = fd_ < 0 ? errno : 0;
    if (fd_ >= 0) {
        // Only a plain file: not a device or a pipe that happens to carry the name.
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            error_ = EINVAL;
            Close();
        }
    }
    return fd_ >= 0;
}

qint64 PartFile::Size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        return -1;
    }
    return info.st_size;
}

bool PartFile::Truncate() {
    if (::ftruncate(fd_, 0) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool PartFile::Write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

void PartFile::Close() {
    if (fd_ >= 0) {
        // Data that did not reach the disk shows here on some file systems (NFS, for one).
        if (::close(fd_) != 0 && error_ == 0 && errno != EINTR) {
            error_ = errno;
        }
        fd_ = -1;
    }
}

bool PartFile::MoveTo(const QString& finalPath, bool replace) {
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(finalPath);
    int result = 0;
    if (replace) {
        result = ::rename(from.constData(), to.constData());
    } else {
        result =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot refuse to replace: a hard link can, and then the partial
            // name goes.
            result = ::link(from.constData(), to.constData());
            if (result == 0) {
                ::unlink(from.constData());
            }
        }
    }
    error_ = result != 0 ? errno : 0;
    return result == 0;
}

void PartFile::Remove() {
    Close();
    if (!path_.isEmpty()) {
        ::unlink(QFile::encodeName(path_).constData());
    }
}

}  // namespace zintra
