// The part file over POSIX: a descriptor relative to the open folder, flock(2) for the lock, the
// file's device and inode to tell it under its name, extended attributes for what is kept with it.
#include "platform/PartFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/FileCalls.h"

namespace platform {

namespace {

constexpr int kMaxReopens = 8;

// The attribute's value (empty when it has none), or the errno. An address may be longer than
// any fixed buffer; the value may grow between the two calls, hence the loop.
int ReadAttribute(FileCalls& calls, int fd, const char* name, std::string& value) {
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

// Where the file's attributes say it came from; the errno of a failed read (ENOTSUP: the file
// system keeps none).
int ReadOrigin(FileCalls& calls, int fd, KeptOrigin& origin) {
    origin = {};
    int error = ReadAttribute(calls, fd, kOriginAttribute, origin.address);
    if (error == 0) {
        error = ReadAttribute(calls, fd, kOriginDigestAttribute, origin.digest);
    }
    if (error != 0) {
        origin.address.clear();
        origin.digest.clear();
        return error;
    }
    origin.read = true;
    return 0;
}

// Another user's file, or one that is also reachable under another name, is none of ours to add
// to.
bool IsUsersOwn(FileCalls& calls, const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == calls.EffectiveUser();
}

}  // namespace

NameEntry LookAtEntry(FileCalls& calls, NativeHandle directory, const std::string& name) {
    NameEntry entry;
    struct stat info {};
    if (calls.FstatAtRaw(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.kind = errno == ENOENT ? NameEntry::kFree : NameEntry::kError;
        entry.error = errno;
        return entry;
    }
    if (S_ISLNK(info.st_mode)) {
        entry.kind = NameEntry::kLink;
        return entry;
    }
    if (!S_ISREG(info.st_mode)) {
        entry.kind = NameEntry::kOther;
        return entry;
    }
    entry.kind = NameEntry::kFile;
    entry.looked = true;
    // Non-blocking and without following, should the name have changed since the look.
    const int fd = calls.OpenAt(directory, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        return entry;  // there all the same: unreadable to us, its origin unknown
    }
    if (calls.FstatRaw(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        entry.kind = NameEntry::kOther;
    } else {
        ReadOrigin(calls, fd, entry.origin);
    }
    calls.Close(fd);
    return entry;
}

SystemError CodeOf(PartFinding finding) {
    switch (finding) {
        case PartFinding::kNotOpen:
            return EBADF;
        case PartFinding::kWrongSize:
            return EIO;
        case PartFinding::kNameTaken:
            break;
    }
    return EEXIST;
}

struct PartFile::Held {
    explicit Held(FileCalls& c) : calls(c) {}

    // Closes a descriptor that Open will not keep; the file goes too when this open may well
    // have made it: still empty, still under the partial name, and not locked by anyone.
    void Abandon(int fd) const {
        // The lock tells ours from another transfer's that has just made the file; the name is
        // checked after it, as in Open. Every failure here leaves the file alone: an empty part
        // file costs a later run nothing.
        const int error = errno;
        struct stat info {};
        struct stat named {};
        if (calls.Flock(fd, LOCK_EX | LOCK_NB) == 0 && calls.FstatRaw(fd, &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_size == 0 &&
            calls.FstatAtRaw(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == info.st_ino && named.st_dev == info.st_dev) {
            calls.UnlinkAt(directory, name.c_str());
        }
        calls.Close(fd);
        errno = error;
    }

    // Whether the name in the folder is still the held file's.
    bool HeldUnder(const char* under) const {
        struct stat named {};
        return calls.FstatAtRaw(directory, under, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               named.st_dev == device && named.st_ino == inode;
    }

    // Renames within the directory, never over another file (by a hard link where the file
    // system has no such rename); errno says why not.
    int MoveWithoutReplacing(const char* from, const char* to) const {
        const int result = calls.RenameAt2(directory, from, to, RENAME_NOREPLACE);
        if (result == 0 || (errno != EINVAL && errno != ENOSYS)) {
            return result;
        }
        // A file system that cannot refuse to replace: a hard link can, and then the old name
        // goes.
        if (calls.LinkAt(directory, from, to) != 0) {
            return -1;
        }
        calls.UnlinkAt(directory, from);
        return 0;
    }

    FileCalls& calls;
    int directory = -1;
    int file = -1;
    std::string name;  // the held file's, in the folder
    std::int64_t sizeAtOpen = 0;
    dev_t device{};  // the file held, as the folder names it
    ino_t inode{};
};

PartFile::PartFile(FileCalls& calls) : held_(std::make_unique<Held>(calls)) {}

PartFile::~PartFile() {
    if (held_->file >= 0) {
        held_->calls.Close(held_->file);
    }
}

bool PartFile::IsOpen() const {
    return held_->file >= 0;
}

std::int64_t PartFile::SizeAtOpen() const {
    return held_->sizeAtOpen;
}

PartFile::Opened PartFile::Open(NativeHandle directory, const std::string& name,
                                SystemError& error) {
    Held& h = *held_;
    FileCalls& calls = h.calls;
    h.directory = directory;
    h.name = name;
    error = 0;
    if (directory < 0) {
        error = EBADF;
        return Opened::kFailed;
    }
    const char* part = h.name.c_str();
    for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
        // Never truncated on opening: the file may be another transfer's until the lock says
        // otherwise. Non-blocking, so that a pipe under the name cannot hold the program.
        int fd = -1;
        do {
            fd = calls.OpenAt(
                directory, part,
                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            const int failure = errno;
            // A pipe without a reader refuses a non-blocking writer (ENXIO): name it for what it
            // is.
            struct stat there {};
            if (calls.FstatAtRaw(directory, part, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
                return Opened::kNotAFile;
            }
            error = failure;
            return Opened::kFailed;
        }
        struct stat info {};
        if (calls.FstatRaw(fd, &info) != 0) {
            error = errno;
            h.Abandon(fd);
            return Opened::kFailed;
        }
        if (!S_ISREG(info.st_mode)) {
            calls.Close(fd);
            return Opened::kNotAFile;
        }
        const int flags = calls.Fcntl(fd, F_GETFL, 0);
        if (flags < 0 || calls.Fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            error = errno;
            h.Abandon(fd);
            return Opened::kFailed;
        }
        if (calls.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            if (error == EWOULDBLOCK) {
                calls.Close(fd);
                return Opened::kBusy;
            }
            h.Abandon(fd);
            return Opened::kFailed;
        }
        // The transfer that held the lock may have given the file its final name meanwhile: the
        // lock is good only on the file that still carries the partial name.
        struct stat named {};
        if (calls.FstatAtRaw(directory, part, &named, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                calls.Close(fd);
                continue;
            }
            error = errno;
            h.Abandon(fd);
            return Opened::kFailed;
        }
        if (named.st_ino != info.st_ino || named.st_dev != info.st_dev) {
            calls.Close(fd);
            continue;
        }
        // Another user's file, or one reachable under another name too, is never written: not
        // even emptied, which would empty it there too.
        if (!IsUsersOwn(calls, named) || !IsUsersOwn(calls, info)) {
            calls.Close(fd);
            return Opened::kNotOurs;
        }
        h.file = fd;
        h.device = info.st_dev;
        h.inode = info.st_ino;
        h.sizeAtOpen = info.st_size;
        return Opened::kOpened;
    }
    error = EAGAIN;
    return Opened::kBusy;
}

PartFile::Kept PartFile::ReadKept(KeptText& kept, SystemError& error) const {
    const Held& h = *held_;
    error = ReadOrigin(h.calls, h.file, kept.origin);
    if (error == ENOTSUP) {
        error = 0;
        return Kept::kNotKept;
    }
    if (error == 0) {
        error = ReadAttribute(h.calls, h.file, kValidatorAttribute, kept.validator);
    }
    if (error == 0) {
        error = ReadAttribute(h.calls, h.file, kTotalAttribute, kept.total);
    }
    return error == 0 ? Kept::kDone : Kept::kFailed;
}

PartFile::Kept PartFile::KeepOrigin(const std::string& address, const std::string& digest,
                                    SystemError& error) {
    Held& h = *held_;
    // An address too long for an attribute is kept as its digest alone; the digest always, so
    // that a cut one could never pass for the whole.
    int result = 0;
    if (address.size() <= kMaxOriginAttribute) {
        result = h.calls.Fsetxattr(h.file, kOriginAttribute, address.data(), address.size());
    } else if (h.calls.Fremovexattr(h.file, kOriginAttribute) != 0 && errno != ENODATA) {
        result = -1;
    }
    if (result == 0) {
        result = h.calls.Fsetxattr(h.file, kOriginDigestAttribute, digest.data(), digest.size());
    }
    error = 0;
    if (result == 0) {
        return Kept::kDone;
    }
    if (errno == ENOTSUP) {
        return Kept::kNotKept;
    }
    error = errno;
    return Kept::kFailed;
}

SystemError PartFile::KeepResume(const std::string& validator, std::int64_t total) {
    Held& h = *held_;
    int result = 0;
    if (validator.empty()) {
        result =
            h.calls.Fremovexattr(h.file, kValidatorAttribute) != 0 && errno != ENODATA ? -1 : 0;
    } else {
        result = h.calls.Fsetxattr(h.file, kValidatorAttribute, validator.data(), validator.size());
    }
    if (result != 0) {
        return errno;
    }
    if (total < 0) {
        result = h.calls.Fremovexattr(h.file, kTotalAttribute) != 0 && errno != ENODATA ? -1 : 0;
    } else {
        const std::string text = std::to_string(total);
        result = h.calls.Fsetxattr(h.file, kTotalAttribute, text.data(), text.size());
    }
    return result != 0 ? errno : 0;
}

void PartFile::DropResume() {
    held_->calls.Fremovexattr(held_->file, kValidatorAttribute);
    held_->calls.Fremovexattr(held_->file, kTotalAttribute);
}

SystemError PartFile::ReadSize(std::int64_t& size) const {
    struct stat info {};
    if (held_->calls.FstatRaw(held_->file, &info) != 0) {
        return errno;
    }
    size = info.st_size;
    return 0;
}

std::int64_t PartFile::Size() const {
    std::int64_t size = -1;
    if (held_->file < 0 || ReadSize(size) != 0) {
        return -1;
    }
    return size;
}

std::int64_t PartFile::FreeSpace() const {
    struct statvfs info {};
    if (held_->file < 0 || held_->calls.Fstatvfs(held_->file, &info) != 0) {
        return -1;
    }
    // A file system that counts no blocks (ramfs, some FUSE ones) says nothing of its space.
    if (info.f_blocks == 0) {
        return -1;
    }
    const auto unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(unit);
}

SystemError PartFile::Truncate() {
    return held_->calls.Ftruncate(held_->file, 0) != 0 ? errno : 0;
}

SystemError PartFile::SeekToEnd() {
    return 0;  // opened for appending: every write goes to the end
}

SystemError PartFile::Write(const char* data, std::size_t size, std::size_t& done) {
    done = 0;
    while (size > 0) {
        const ssize_t written = held_->calls.Write(held_->file, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;  // a file that takes nothing would keep us here for ever
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

void PartFile::StartWriteback() {
    // Only a hint: what it cannot start now, the flush before the rename does, and reports.
    held_->calls.SyncRange(held_->file, 0, 0);
}

SystemError PartFile::Flush() {
    return held_->calls.Fsync(held_->file) != 0 ? errno : 0;
}

SystemError PartFile::Rename(const std::string& to, bool replace, bool& nameLost) {
    const Held& h = *held_;
    nameLost = false;
    const char* part = h.name.c_str();
    // The lock keeps other transfers away, not other programs: the name gets the file held and
    // written here, never one put under the partial name meanwhile.
    if (!h.HeldUnder(part)) {
        nameLost = true;
        return ESTALE;
    }
    const int result = replace ? h.calls.RenameAt(h.directory, part, to.c_str())
                               : h.MoveWithoutReplacing(part, to.c_str());
    if (result != 0) {
        return errno;
    }
    // Swapped in the moment between the look and the rename: the stranger goes back, the way it
    // came.
    if (!h.HeldUnder(to.c_str())) {
        h.MoveWithoutReplacing(to.c_str(), part);
        nameLost = true;
        return ESTALE;
    }
    return 0;
}

SystemError PartFile::Settle() {
    held_->calls.Fsync(held_->directory);
    // The lock goes only now, with the file under its final name.
    return Close();
}

void PartFile::Unlink() {
    // Only while the name is still the held file's.
    if (held_->HeldUnder(held_->name.c_str())) {
        held_->calls.UnlinkAt(held_->directory, held_->name.c_str());
    }
}

SystemError PartFile::Close() {
    const int fd = held_->file;
    held_->file = -1;
    // Data that did not reach the disk shows here on some file systems (NFS, for one).
    if (held_->calls.Close(fd) != 0 && errno != EINTR) {
        return errno;
    }
    return 0;
}

void PartFile::Abandon() {
    const int fd = held_->file;
    held_->file = -1;
    held_->Abandon(fd);
}

PartFile::Beside PartFile::ReadBeside(const std::string& name, std::size_t most,
                                      std::string& text) const {
    const Held& h = *held_;
    const int fd = h.calls.OpenAt(h.directory, name.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        return errno == ENOENT ? Beside::kAbsent : Beside::kBad;
    }
    struct stat info {};
    bool own = h.calls.FstatRaw(fd, &info) == 0 && IsUsersOwn(h.calls, info) &&
               info.st_size <= static_cast<off_t>(most);
    if (own) {
        text.resize(most + 1);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                own = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
            if (got == text.size()) {
                break;
            }
        }
        text.resize(got);
    }
    h.calls.Close(fd);
    return own ? Beside::kRead : Beside::kBad;
}

SystemError PartFile::WriteBeside(const std::string& name, const std::string& text) {
    const Held& h = *held_;
    const std::string fresh = name + ".new";
    if (h.calls.UnlinkAt(h.directory, fresh.c_str()) != 0 && errno != ENOENT) {
        return errno;
    }
    const int fd = h.calls.OpenAt(h.directory, fresh.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = h.calls.Write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (h.calls.Close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && h.calls.RenameAt(h.directory, fresh.c_str(), name.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        h.calls.UnlinkAt(h.directory, fresh.c_str());
    }
    return error;
}

void PartFile::RemoveBeside(const std::string& name) {
    held_->calls.UnlinkAt(held_->directory, name.c_str());
}

}  // namespace platform
