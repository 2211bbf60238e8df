// Replacing a file in a directory all at once: readers see the old file or the new one, never a
// part, and a failure leaves the old file and nothing else behind. The directory is reached
// through an open descriptor and the file by its bare name, so the name itself is what gets
// replaced: a symbolic link there is replaced, never followed, and nothing outside the directory
// is created or changed.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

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

    // What a recording's part file needs besides: its lock, its checks and its kept attributes.
    virtual int Fstat(int fd, struct stat* info);
    virtual int FstatAt(int directory, const char* name, struct stat* info, int flags);
    virtual int Fcntl(int fd, int command, int argument);
    virtual int Flock(int fd, int operation);
    virtual int Ftruncate(int fd, off_t length);
    virtual int Fstatvfs(int fd, struct statvfs* info);
    virtual int RenameAt2(int directory, const char* from, const char* to, unsigned flags);
    virtual int LinkAt(int directory, const char* from, const char* to);
    virtual ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size);
    virtual int Fsetxattr(int fd, const char* name, const void* value, size_t size);
    virtual int Fremovexattr(int fd, const char* name);
};

// The real system calls.
FileCalls& SystemFileCalls();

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
// an entry; a regular file's permission bits (read and write) are kept. Gives 0, or the errno of
// the call that failed; after a failure `name` is as it was and the new file is gone.
int ReplaceFileAt(int directory, const std::string& name, std::string_view bytes,
                  FileCalls& calls = SystemFileCalls());

}  // namespace platform
