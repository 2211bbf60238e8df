#include "save/PartFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/posix/FileCalls.h"
#include "save/PartRecordFile.h"

namespace zintra {

namespace {

constexpr int kMaxReopens = 8;

std::string PartName(const std::string& name) {
    return name + ".part";
}

// The attribute's value (empty when it has none), or the errno. An address may be longer than
// any fixed buffer; the value may grow between the two calls, hence the loop.
int ReadAttribute(platform::FileCalls& calls, int fd, const char* name, std::string& value) {
    value.resize(256);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t n = calls.Fgetxattr(fd, name, value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return 0;
        }
        const ssize_t needed = errno == ERANGE ? calls.Fgetxattr(fd, name, nullptr, 0) : -1;
        if (needed < 0) {
            const int error = errno;
            value.clear();
            return error == ENODATA ? 0 : error;
        }
        value.resize(static_cast<std::size_t>(needed) + 1);
    }
    value.clear();
    return ERANGE;
}

// Where the file's attributes say it came from, compared with origin; error is the errno of a
// failed read (ENOTSUP: the file system keeps none).
NameInUse::Whose OriginOf(platform::FileCalls& calls, int fd, const std::string& origin,
                          std::string& url, int& error) {
    std::string digest;
    error = ReadAttribute(calls, fd, kOriginAttribute, url);
    if (error == 0) {
        error = ReadAttribute(calls, fd, kOriginDigestAttribute, digest);
    }
    if (error != 0) {
        url.clear();
        return NameInUse::kUnknownOrigin;
    }
    if (url.empty() && digest.empty()) {
        return NameInUse::kNoOrigin;
    }
    // Each that is kept must agree: the digest stands for an address too long to keep whole.
    if ((!digest.empty() && digest != OriginDigest(origin)) || (!url.empty() && url != origin)) {
        return NameInUse::kOtherOrigin;
    }
    return NameInUse::kThisOrigin;
}

}  // namespace

NameInUse LookAtName(platform::FileCalls& calls, platform::NativeHandle directory,
                     const std::string& name, const std::string& origin) {
    NameInUse use;
    struct stat info {};
    if (calls.FstatAtRaw(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        use.kind = errno == ENOENT ? NameInUse::kFree : NameInUse::kError;
        use.error = errno;
        return use;
    }
    if (S_ISLNK(info.st_mode)) {
        use.kind = NameInUse::kLink;
        return use;
    }
    if (!S_ISREG(info.st_mode)) {
        use.kind = NameInUse::kOther;
        return use;
    }
    use.kind = NameInUse::kFile;
    use.whose = NameInUse::kUnknownOrigin;
    // Non-blocking and without following, should the name have changed since the look.
    const int fd = calls.OpenAt(directory, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        return use;  // there all the same: unreadable to us, its origin unknown
    }
    if (calls.FstatRaw(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        use.kind = NameInUse::kOther;
    } else {
        int error = 0;
        use.whose = OriginOf(calls, fd, origin, use.origin, error);
    }
    calls.Close(fd);
    return use;
}

PartFile::PartFile(platform::FileCalls& calls, std::int64_t writebackStep)
    : calls_(calls), writebackStep_(writebackStep) {}

PartFile::~PartFile() {
    if (file_ >= 0) {
        calls_.Close(file_);
    }
}

PartFile::Opened PartFile::Failed(platform::SystemError error) {
    error_ = error;
    return Opened::kFailed;
}

bool PartFile::Fail(platform::SystemError error) {
    error_ = error;
    return false;
}

void PartFile::Abandon(int fd, const std::string& part) {
    // The lock tells ours from another transfer's that has just made the file; the name is
    // checked after it, as in Open. Every failure here leaves the file alone: an empty part
    // file costs a later run nothing.
    const int error = errno;
    struct stat info {};
    struct stat named {};
    if (calls_.Flock(fd, LOCK_EX | LOCK_NB) == 0 && calls_.FstatRaw(fd, &info) == 0 &&
        S_ISREG(info.st_mode) && info.st_size == 0 &&
        calls_.FstatAtRaw(directory_, part.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == info.st_ino && named.st_dev == info.st_dev) {
        calls_.UnlinkAt(directory_, part.c_str());
    }
    calls_.Close(fd);
    errno = error;
}

PartFile::Opened PartFile::Open(platform::NativeHandle directory, const std::string& path,
                                const std::string& name, const std::string& origin, bool fresh) {
    directory_ = directory;
    name_ = name;
    path_ = path;
    error_ = 0;
    if (directory < 0) {
        return Failed(EBADF);
    }
    const std::string part = PartName(name);
    for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
        // Never truncated on opening: the file may be another transfer's until the lock says
        // otherwise. Non-blocking, so that a pipe under the name cannot hold the program.
        int fd = -1;
        do {
            fd = calls_.OpenAt(
                directory, part.c_str(),
                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            const int error = errno;
            // A pipe without a reader refuses a non-blocking writer (ENXIO): name it for what it
            // is.
            struct stat there {};
            if (calls_.FstatAtRaw(directory, part.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
                return Opened::kNotAFile;
            }
            return Failed(error);
        }
        struct stat info {};
        if (calls_.FstatRaw(fd, &info) != 0) {
            const int error = errno;
            Abandon(fd, part);
            return Failed(error);
        }
        if (!S_ISREG(info.st_mode)) {
            calls_.Close(fd);
            return Opened::kNotAFile;
        }
        const int flags = calls_.Fcntl(fd, F_GETFL, 0);
        if (flags < 0 || calls_.Fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            Abandon(fd, part);
            return Failed(error);
        }
        if (calls_.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                calls_.Close(fd);
                error_ = error;
                return Opened::kBusy;
            }
            Abandon(fd, part);
            return Failed(error);
        }
        // The transfer that held the lock may have given the file its final name meanwhile: the
        // lock is good only on the file that still carries the partial name.
        struct stat named {};
        if (calls_.FstatAtRaw(directory, part.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error == ENOENT) {
                calls_.Close(fd);
                continue;
            }
            Abandon(fd, part);
            return Failed(error);
        }
        if (named.st_ino != info.st_ino || named.st_dev != info.st_dev) {
            calls_.Close(fd);
            continue;
        }
        // Another user's file, or one reachable under another name too, is never written: not
        // even emptied, which would empty it there too.
        if (!IsUsersOwn(calls_, named) || !IsUsersOwn(calls_, info)) {
            calls_.Close(fd);
            return Opened::kNotOurs;
        }
        // Whose bytes these are must be known before they are added to: a failure to read what
        // was kept is not taken for its absence.
        std::string url;
        int error = 0;
        NameInUse::Whose whose = OriginOf(calls_, fd, origin, url, error);
        besideFile_ = error == ENOTSUP;
        bool clean = true;
        PartRecord kept;
        if (besideFile_) {
            // A record beside an empty part is an older one's, left when that part went: stale.
            switch (info.st_size > 0 ? ReadRecordBeside(calls_, directory, part, kept)
                                     : RecordRead::kAbsent) {
                case RecordRead::kAbsent:
                    whose = NameInUse::kNoOrigin;
                    break;
                case RecordRead::kBad:
                    whose = NameInUse::kNoOrigin;
                    clean = false;
                    break;
                case RecordRead::kRead:
                    whose = kept.originDigest == OriginDigest(origin) ? NameInUse::kThisOrigin
                                                                      : NameInUse::kOtherOrigin;
                    break;
            }
        } else if (error != 0) {
            Abandon(fd, part);
            return Failed(error);
        } else {
            std::string total;
            if (const int e = ReadAttribute(calls_, fd, kValidatorAttribute, kept.validator);
                e != 0) {
                Abandon(fd, part);
                return Failed(e);
            }
            if (const int e = ReadAttribute(calls_, fd, kTotalAttribute, total); e != 0) {
                Abandon(fd, part);
                return Failed(e);
            }
            clean = kept.validator.empty() || IsCleanValue(kept.validator);
            if (!total.empty()) {
                const std::optional<std::int64_t> parsed = ParseTotal(total);
                clean = clean && parsed.has_value();
                kept.total = parsed.value_or(-1);
            }
        }
        if (whose == NameInUse::kOtherOrigin) {
            calls_.Close(fd);
            return Opened::kOtherOrigin;
        }
        file_ = fd;
        held_ = {info.st_dev, info.st_ino};
        unflushed_ = 0;
        nameLost_ = false;
        origin_ = origin;
        validator_.clear();
        total_ = -1;
        // Kept data that does not parse cleanly is nobody's word: the bytes beside it are no
        // start either.
        if ((fresh || !clean) && (calls_.Ftruncate(file_, 0) != 0)) {
            const int truncateError = errno;
            calls_.Close(file_);
            file_ = -1;
            return Failed(truncateError);
        }
        if (!fresh && clean) {
            validator_ = kept.validator;
            total_ = kept.total;
        }
        // Where it came from is kept before a byte is added: a later run that cannot tell would
        // take another recording's bytes for these.
        if (!WriteOrigin()) {
            const int writeError = error_;
            file_ = -1;
            Abandon(fd, part);
            return Failed(writeError);
        }
        return Opened::kOpened;
    }
    error_ = EAGAIN;
    return Opened::kBusy;
}

bool PartFile::WriteOrigin() {
    if (!besideFile_) {
        // An address too long for an attribute is kept as its digest alone; the digest always,
        // so that a cut one could never pass for the whole.
        const std::string digest = OriginDigest(origin_);
        int result = 0;
        if (origin_.size() <= kMaxOriginAttribute) {
            result = calls_.Fsetxattr(file_, kOriginAttribute, origin_.data(), origin_.size());
        } else if (calls_.Fremovexattr(file_, kOriginAttribute) != 0 && errno != ENODATA) {
            result = -1;
        }
        if (result == 0) {
            result = calls_.Fsetxattr(file_, kOriginDigestAttribute, digest.data(), digest.size());
        }
        if (result != 0) {
            if (errno != ENOTSUP) {
                return Fail(errno);
            }
            besideFile_ = true;
        }
    }
    if (besideFile_) {
        return WriteRecord();
    }
    return Keep(validator_, total_);
}

bool PartFile::WriteRecord() {
    const int error = WriteRecordBeside(calls_, directory_, PartName(name_),
                                        {OriginDigest(origin_), validator_, total_});
    return error == 0 || Fail(error);
}

void PartFile::RemoveRecord() {
    if (besideFile_) {
        RemoveRecordBeside(calls_, directory_, PartName(name_));
    }
}

int PartFile::MoveWithoutReplacing(const char* from, const char* to) {
    const int result = calls_.RenameAt2(directory_, from, to, RENAME_NOREPLACE);
    if (result == 0 || (errno != EINVAL && errno != ENOSYS)) {
        return result;
    }
    // A file system that cannot refuse to replace: a hard link can, and then the old name goes.
    if (calls_.LinkAt(directory_, from, to) != 0) {
        return -1;
    }
    calls_.UnlinkAt(directory_, from);
    return 0;
}

bool PartFile::HeldUnder(const char* name) const {
    struct stat named {};
    return calls_.FstatAtRaw(directory_, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == held_.first && named.st_ino == held_.second;
}

KeptPart PartFile::Kept() const {
    KeptPart kept;
    kept.size = std::max<std::int64_t>(Size(), 0);
    kept.validator = validator_;
    kept.total = total_;
    return kept;
}

bool PartFile::Keep(const std::string& validator, std::int64_t total) {
    if (file_ < 0) {
        return Fail(EBADF);
    }
    // A validator that could not be sent back as it is, is not kept.
    validator_ = IsCleanValue(validator) ? validator : std::string();
    total_ = total;
    if (besideFile_) {
        return WriteRecord();
    }
    int result = 0;
    if (validator_.empty()) {
        result = calls_.Fremovexattr(file_, kValidatorAttribute) != 0 && errno != ENODATA ? -1 : 0;
    } else {
        result = calls_.Fsetxattr(file_, kValidatorAttribute, validator_.data(), validator_.size());
    }
    if (result != 0) {
        return Fail(errno);
    }
    if (total_ < 0) {
        result = calls_.Fremovexattr(file_, kTotalAttribute) != 0 && errno != ENODATA ? -1 : 0;
    } else {
        const std::string text = std::to_string(total_);
        result = calls_.Fsetxattr(file_, kTotalAttribute, text.data(), text.size());
    }
    if (result != 0) {
        return Fail(errno);
    }
    return true;
}

std::int64_t PartFile::Size() const {
    struct stat info {};
    if (file_ < 0 || calls_.FstatRaw(file_, &info) != 0) {
        return -1;
    }
    return info.st_size;
}

std::int64_t PartFile::FreeSpace() const {
    struct statvfs info {};
    if (file_ < 0 || calls_.Fstatvfs(file_, &info) != 0) {
        return -1;
    }
    // A file system that counts no blocks (ramfs, some FUSE ones) says nothing of its space.
    if (info.f_blocks == 0) {
        return -1;
    }
    const auto unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(unit);
}

bool PartFile::Truncate() {
    if (calls_.Ftruncate(file_, 0) != 0) {
        return Fail(errno);
    }
    return true;
}

bool PartFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = calls_.Write(file_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(errno);
        }
        if (written == 0) {
            return Fail(EIO);  // a file that takes nothing would keep us here for ever
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        unflushed_ += written;
    }
    if (unflushed_ >= writebackStep_) {
        // Only a hint: what it cannot start now, the flush before the rename does, and reports.
        calls_.SyncRange(file_, 0, 0);
        unflushed_ = 0;
    }
    return true;
}

bool PartFile::MoveTo(std::int64_t size, bool replace) {
    struct stat info {};
    if (file_ < 0) {
        return Fail(EBADF);
    }
    if (calls_.FstatRaw(file_, &info) != 0) {
        return Fail(errno);
    }
    // Only the bytes that were counted in: a file that is shorter or longer (cut or added to
    // by someone else meanwhile) never gets the name.
    if (info.st_size != size) {
        return Fail(EIO);
    }
    // On the disk before it has its name: a crash never leaves a short file under it.
    if (calls_.Fsync(file_) != 0) {
        return Fail(errno);
    }
    if (!besideFile_) {
        calls_.Fremovexattr(file_, kValidatorAttribute);
        calls_.Fremovexattr(file_, kTotalAttribute);
    }
    const std::string part = PartName(name_);
    // The lock keeps other transfers away, not other programs: the name gets the file held and
    // written here, never one put under the partial name meanwhile.
    if (!HeldUnder(part.c_str())) {
        nameLost_ = true;
        return Fail(ESTALE);
    }
    const int result = replace ? calls_.RenameAt(directory_, part.c_str(), name_.c_str())
                               : MoveWithoutReplacing(part.c_str(), name_.c_str());
    if (result != 0) {
        return Fail(errno);
    }
    // Swapped in the moment between the look and the rename: the stranger goes back, the way it
    // came.
    if (!HeldUnder(name_.c_str())) {
        MoveWithoutReplacing(name_.c_str(), part.c_str());
        nameLost_ = true;
        return Fail(ESTALE);
    }
    RemoveRecord();
    calls_.Fsync(directory_);
    // The lock goes only now, with the file under its final name.
    const int fd = file_;
    file_ = -1;
    if (calls_.Close(fd) != 0 && errno != EINTR) {
        error_ = errno;
    }
    return true;
}

void PartFile::Close() {
    if (file_ < 0) {
        return;
    }
    if (Size() == 0) {
        Remove();
        return;
    }
    const int fd = file_;
    file_ = -1;
    // Data that did not reach the disk shows here on some file systems (NFS, for one).
    if (calls_.Close(fd) != 0 && error_ == 0 && errno != EINTR) {
        error_ = errno;
    }
}

void PartFile::Remove() {
    if (file_ < 0) {
        return;
    }
    // Removed while still locked, so that no other transfer takes it up in between; and only
    // while the name is still the held file's.
    const std::string part = PartName(name_);
    if (HeldUnder(part.c_str())) {
        calls_.UnlinkAt(directory_, part.c_str());
    }
    RemoveRecord();
    calls_.Close(file_);
    file_ = -1;
}

}  // namespace zintra
