// Replacing a file in a directory all at once: readers see the old file or the new one, never a
// part, and a failure leaves the old file and nothing else behind. The directory is reached
// through an open descriptor and the file by its bare name, so the name itself is what gets
// replaced: a symbolic link there is replaced, never followed, and nothing outside the directory
// is created or changed.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// What the file system says of a file, in the terms its callers need.
struct FileStatus {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 0;  // 0 for a directory that was removed while open
    std::uint32_t owner = 0;  // user id
    std::uint32_t mode = 0;   // permission bits only (no type)
    bool regular = false;     // a regular file
    bool directory = false;
};

// The system calls that replacing a file makes, one each, so that a test can make any of them fail.
// Each behaves as the system call of the same name: -1 and errno on failure.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int OpenAt(int directory, const char* name, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int RenameAt(int directory, const char* from, const char* to);
    virtual int UnlinkAt(int directory, const char* name);

    // Finding out where and what things are; each gives 0 or the errno of the failed call.
    virtual int Fstat(int fd, FileStatus& status);
    // The entry `name` of the directory itself: a link is not followed.
    virtual int FstatAt(int directory, const std::string& name, FileStatus& status);
    // Follows links, as a path typed by the user does.
    virtual int Stat(const std::string& path, FileStatus& status);
    // getcwd(2) into a buffer of `size` bytes; ERANGE when the name does not fit.
    virtual int Getcwd(char* buffer, std::size_t size);
    virtual std::uint32_t EffectiveUser();

    // What a recording's part file needs besides: its lock, its checks and its kept attributes.
    // The system's own stat record, where the part file needs more than FileStatus holds.
    virtual int FstatRaw(int fd, struct stat* info);
    virtual int FstatAtRaw(int directory, const char* name, struct stat* info, int flags);
    virtual int Fcntl(int fd, int command, int argument);
    virtual int Flock(int fd, int operation);
    virtual int Ftruncate(int fd, off_t length);
    virtual int Fstatvfs(int fd, struct statvfs* info);
    // Starts writing the file's dirty pages in [offset, offset + size) to the disk (size 0: to
    // its end) without waiting for them, so that a flush later has little left to do.
    virtual int SyncRange(int fd, off_t offset, off_t size);
    virtual int RenameAt2(int directory, const char* from, const char* to, unsigned flags);
    virtual int LinkAt(int directory, const char* from, const char* to);
    virtual ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size);
    virtual int Fsetxattr(int fd, const char* name, const void* value, size_t size);
    virtual int Fremovexattr(int fd, const char* name);
};

// The real system calls.
FileCalls& SystemFileCalls();

// The working directory as the file system names it (raw bytes, any length), in `path`. Gives 0 or
// the errno (ENOENT once the directory was removed).
int CurrentDirectory(std::string& path, FileCalls& calls = SystemFileCalls());

// The shell's name for the working directory ($PWD: the way the user went there, links and all)
// when it is an absolute path; empty otherwise. It may name another directory by now.
std::string ShellDirectory();

// A directory held open; closed when the handle goes.
class DirectoryHandle {
public:
    // Opens the directory at path ("." for the working directory). A directory that may be
    // searched but not read is opened for reaching its entries only. On failure the handle is
    // not valid and error() says why.
    explicit DirectoryHandle(const char* path);
    ~DirectoryHandle();
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Replaces the entry `name` (a name in the directory, without '/'; EINVAL otherwise) of the open
// directory with a regular file holding exactly `bytes`:
// the bytes go to a new file of a unique name in the same directory, are flushed to the disk, and
// that file is renamed over `name`. Whatever `name` was (a file, a link, nothing) is replaced as
// an entry. A regular file's read and write bits are kept when it is this user's own; anything
// else gets the user's usual bits (0666 less the umask), so that a file another user planted
// cannot hand its own permissions (say, writable by all) to ours. Gives 0, or the errno of the
// call that failed; after a failure `name` is as it was and the new file is gone.
int ReplaceFileAt(int directory, const std::string& name, std::string_view bytes,
                  FileCalls& calls = SystemFileCalls());

}  // namespace platform
