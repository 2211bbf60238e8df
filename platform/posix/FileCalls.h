// The POSIX system calls that replacing a file and keeping a recording's part file make, one
// each, so that a test can make any of them fail. POSIX only: code that builds on Windows too
// speaks through platform/AtomicFile.h and platform/PartFile.h.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"

namespace platform {

// The extended attributes a part file keeps (platform/PartFile.h): where its bytes came from, in
// the attribute other programs read too, and its digest beside it; what a resume needs.
inline constexpr char kOriginAttribute[] = "user.xdg.origin.url";
inline constexpr char kOriginDigestAttribute[] = "user.zintra.origin.sha256";
inline constexpr char kValidatorAttribute[] = "user.zintra.validator";
inline constexpr char kTotalAttribute[] = "user.zintra.total";
// Addresses longer than this are kept as their digest alone (ext4 takes about 4 KB in all).
inline constexpr std::size_t kMaxOriginAttribute = 2048;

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

}  // namespace platform
