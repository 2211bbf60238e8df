// The file layer over POSIX: descriptors, *at() calls relative to the open directory, errno.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix/FileCalls.h"

namespace platform {

int FileCalls::OpenAt(int directory, const char* name, int flags, mode_t mode) {
    return ::openat(directory, name, flags, mode);
}
ssize_t FileCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileCalls::Fsync(int fd) {
    return ::fsync(fd);
}
int FileCalls::Close(int fd) {
    return ::close(fd);
}
int FileCalls::RenameAt(int directory, const char* from, const char* to) {
    return ::renameat(directory, from, directory, to);
}
int FileCalls::UnlinkAt(int directory, const char* name) {
    return ::unlinkat(directory, name, 0);
}

namespace {

FileStatus StatusOf(const struct stat& st) {
    FileStatus status;
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
    status.links = static_cast<std::uint64_t>(st.st_nlink);
    status.owner = static_cast<std::uint32_t>(st.st_uid);
    status.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    status.regular = S_ISREG(st.st_mode);
    status.directory = S_ISDIR(st.st_mode);
    return status;
}

int StatResult(int result, const struct stat& st, FileStatus& status) {
    if (result != 0) {
        return errno;
    }
    status = StatusOf(st);
    return 0;
}

}  // namespace

int FileCalls::Fstat(int fd, FileStatus& status) {
    struct stat st {};
    return StatResult(::fstat(fd, &st), st, status);
}
int FileCalls::FstatAt(int directory, const std::string& name, FileStatus& status) {
    struct stat st {};
    return StatResult(::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), st, status);
}
int FileCalls::Stat(const std::string& path, FileStatus& status) {
    struct stat st {};
    return StatResult(::stat(path.c_str(), &st), st, status);
}
int FileCalls::Getcwd(char* buffer, std::size_t size) {
    return ::getcwd(buffer, size) != nullptr ? 0 : errno;
}
std::uint32_t FileCalls::EffectiveUser() {
    return static_cast<std::uint32_t>(::geteuid());
}

int FileCalls::FstatRaw(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int FileCalls::FstatAtRaw(int directory, const char* name, struct stat* info, int flags) {
    return ::fstatat(directory, name, info, flags);
}
int FileCalls::Fcntl(int fd, int command, int argument) {
    return ::fcntl(fd, command, argument);
}
int FileCalls::Flock(int fd, int operation) {
    return ::flock(fd, operation);
}
int FileCalls::Ftruncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}
int FileCalls::Fstatvfs(int fd, struct statvfs* info) {
    return ::fstatvfs(fd, info);
}
int FileCalls::SyncRange(int fd, off_t offset, off_t size) {
    return ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
}
int FileCalls::RenameAt2(int directory, const char* from, const char* to, unsigned flags) {
    return ::renameat2(directory, from, directory, to, flags);
}
int FileCalls::LinkAt(int directory, const char* from, const char* to) {
    return ::linkat(directory, from, directory, to, 0);
}
ssize_t FileCalls::Fgetxattr(int fd, const char* name, void* value, size_t size) {
    return ::fgetxattr(fd, name, value, size);
}
int FileCalls::Fsetxattr(int fd, const char* name, const void* value, size_t size) {
    return ::fsetxattr(fd, name, value, size, 0);
}
int FileCalls::Fremovexattr(int fd, const char* name) {
    return ::fremovexattr(fd, name);
}

FileCalls& SystemFileCalls() {
    static FileCalls calls;
    return calls;
}

int CurrentDirectory(std::string& path, FileCalls& calls) {
    // A directory can lie deeper than any fixed buffer: the buffer grows until the name fits, up
    // to a bound that no real name reaches, so that a call that keeps saying ERANGE cannot make
    // it grow for ever.
    constexpr std::size_t kLimit = std::size_t{1} << 24;
    std::vector<char> buffer(256);
    for (;;) {
        const int error = calls.Getcwd(buffer.data(), buffer.size());
        if (error == 0) {
            path.assign(buffer.data());
            return 0;
        }
        if (error != ERANGE || buffer.size() >= kLimit) {
            return error;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string SystemErrorText(SystemError error) {
    return std::strerror(error);
}

bool IsNameTaken(SystemError error) {
    return error == EEXIST;
}

bool IsDiskFull(SystemError error) {
    return error == ENOSPC || error == EDQUOT;
}

std::string ShellDirectory() {
    const char* pwd = std::getenv("PWD");
    return pwd != nullptr && pwd[0] == '/' ? std::string(pwd) : std::string();
}

DirectoryHandle::DirectoryHandle(const char* path) {
    handle_ = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle_ < 0 && errno == EACCES) {
        // Creating and renaming entries needs write and search permission, not read permission.
        handle_ = ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (handle_ < 0) {
        error_ = errno;
    }
}

DirectoryHandle::~DirectoryHandle() {
    if (handle_ >= 0) {
        ::close(handle_);
    }
}

bool DirectoryHandle::valid() const {
    return handle_ >= 0;
}

SystemError StatusOf(const DirectoryHandle& directory, FileStatus& status, FileCalls& calls) {
    return calls.Fstat(directory.native(), status);
}

SystemError StatusOfPath(const std::string& path, FileStatus& status, FileCalls& calls) {
    return calls.Stat(path, status);
}

namespace {

// Several programs (or several copies of this one) may replace the same file at once; each needs
// a temporary name of its own.
std::uint64_t RandomBits() {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
        return bits;
    }
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<std::uint64_t>(::getpid()) << 40) ^
           (static_cast<std::uint64_t>(now.tv_nsec) << 8) ^ counter.fetch_add(1);
}

// Hidden, and beginning with the name it stands in for, so that a left-over one (after a crash)
// says where it came from. Long names are cut so that the whole stays within a name's limit.
std::string TemporaryName(const std::string& name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string temp = "." + name.substr(0, 200) + ".";
    std::uint64_t bits = RandomBits();
    for (int i = 0; i < 12; ++i) {
        temp += kHex[bits & 0xF];
        bits >>= 4;
    }
    return temp + ".tmp";
}

int WriteAll(FileCalls& calls, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = calls.Write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;  // a regular file that takes nothing would keep us here for ever
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

}  // namespace

// A regular file's read and write bits are kept when it is this user's own; anything else gets the
// user's usual bits (0666 less the umask), so that a file another user planted cannot hand its own
// permissions (say, writable by all) to ours.
SystemError ReplaceFileAt(const DirectoryHandle& handle, const std::string& name,
                          std::string_view bytes, FileCalls& calls) {
    const int directory = handle.native();
    // One entry of this directory, never a path into another.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return EINVAL;
    }
    std::string temp;
    int fd = -1;
    // O_EXCL and O_NOFOLLOW: the new file is one that this call made, never something that was
    // already there under that name.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryName(name);
        fd = calls.OpenAt(directory, temp.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return errno;
        }
    }
    if (fd < 0) {
        return EEXIST;
    }

    // Past this point the temporary file exists, and every failure removes it.
    const auto fail = [&](int error, bool open) {
        if (open) {
            calls.Close(fd);
        }
        calls.UnlinkAt(directory, temp.c_str());
        return error;
    };

    // A page that its owner made private stays private. Only the read and write bits are kept:
    // the new file is this program's, and must not take over an execute or set-id bit. And only
    // those of a file that is the user's own: in a folder others may write to, another user can
    // plant a file open to everyone, and its bits must not make the user's page writable by them.
    // The new file was made with the usual bits (0666 less the umask), which is what it keeps.
    FileStatus existing;
    if (calls.FstatAt(directory, name, existing) == 0 && existing.regular &&
        existing.owner == calls.EffectiveUser()) {
        // Where the file system cannot keep the bits, the new file keeps the usual ones.
        (void)::fchmod(fd, static_cast<mode_t>(existing.mode & 0666));
    }

    if (const int error = WriteAll(calls, fd, bytes); error != 0) {
        return fail(error, true);
    }
    // On the disk before the rename, so that a crash cannot leave an empty file in place of the
    // old one.
    if (calls.Fsync(fd) != 0) {
        return fail(errno, true);
    }
    // Some file systems report a failed write only here. The descriptor is gone either way.
    if (calls.Close(fd) != 0) {
        return fail(errno, false);
    }
    if (calls.RenameAt(directory, temp.c_str(), name.c_str()) != 0) {
        return fail(errno, false);
    }
    // The rename itself on the disk too. The new file is in place already, so this can only fail
    // to make it last over a crash; a directory opened for its entries only cannot be flushed.
    (void)::fsync(directory);
    return 0;
}

}  // namespace platform
