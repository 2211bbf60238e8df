// The system's file calls, except that chosen ones fail with a chosen errno (or claim a success
// they did not have), and writes may be taken a few bytes at a time; every call is noted, so a test
// sees what came after a failure.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/FileCalls.h"

namespace zintra::testing {

enum class FileCall {
    OpenAt,
    Write,
    Fsync,
    Close,
    RenameAt,
    UnlinkAt,
    Fstat,
    FstatAt,
    Stat,
    Getcwd,
    // the part file's
    FstatRaw,
    FstatAtRaw,
    Fcntl,
    Flock,
    Ftruncate,
    Fstatvfs,
    SyncRange,
    RenameAt2,
    LinkAt,
    Fgetxattr,
    Fsetxattr,
    Fremovexattr,
};

struct FileFault {
    FileCall call;
    int error;
    int nth = 1;         // the first call of that kind that fails
    bool after = false;  // and every one after it too
    // Instead of failing, the call does nothing and says it succeeded (a write says it wrote all).
    bool lies = false;
    // Instead of failing, this happens first (another program's doing) and the call is made.
    std::function<void()> meanwhile = nullptr;
};

class FaultyFileCalls final : public platform::FileCalls {
public:
    explicit FaultyFileCalls(std::optional<FileFault> fault = std::nullopt,
                             std::size_t chunk = static_cast<std::size_t>(-1))
        : chunk_(chunk) {
        if (fault) {
            faults_.push_back(*fault);
        }
    }
    // Several faults, each on calls of its own kind.
    explicit FaultyFileCalls(std::vector<FileFault> faults) : faults_(std::move(faults)) {}

    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        return Call(FileCall::OpenAt,
                    [&] { return FileCalls::OpenAt(directory, name, flags, mode); });
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (const FileFault* fault = Hit(FileCall::Write)) {
            return fault->lies ? static_cast<ssize_t>(size) : -1;
        }
        return FileCalls::Write(fd, data, std::min(size, chunk_));
    }
    int Fsync(int fd) override {
        return Call(FileCall::Fsync, [&] { return FileCalls::Fsync(fd); });
    }
    // As on Linux: the descriptor is gone even when close reports an error.
    int Close(int fd) override {
        const FileFault* fault = Hit(FileCall::Close);
        const int result = FileCalls::Close(fd);
        if (fault != nullptr) {
            errno = fault->error;
            return -1;
        }
        return result;
    }
    int RenameAt(int directory, const char* from, const char* to) override {
        return Call(FileCall::RenameAt, [&] { return FileCalls::RenameAt(directory, from, to); });
    }
    int UnlinkAt(int directory, const char* name) override {
        return Call(FileCall::UnlinkAt, [&] { return FileCalls::UnlinkAt(directory, name); });
    }

    // These give the errno itself.
    int Fstat(int fd, platform::FileStatus& status) override {
        return Errno(FileCall::Fstat, [&] { return FileCalls::Fstat(fd, status); });
    }
    int FstatAt(int directory, const std::string& name, platform::FileStatus& status) override {
        return Errno(FileCall::FstatAt,
                     [&] { return FileCalls::FstatAt(directory, name, status); });
    }
    int Stat(const std::string& path, platform::FileStatus& status) override {
        return Errno(FileCall::Stat, [&] { return FileCalls::Stat(path, status); });
    }
    int Getcwd(char* buffer, std::size_t size) override {
        return Errno(FileCall::Getcwd, [&] { return FileCalls::Getcwd(buffer, size); });
    }

    int FstatRaw(int fd, struct stat* info) override {
        return Call(FileCall::FstatRaw, [&] { return FileCalls::FstatRaw(fd, info); });
    }
    int FstatAtRaw(int directory, const char* name, struct stat* info, int flags) override {
        return Call(FileCall::FstatAtRaw,
                    [&] { return FileCalls::FstatAtRaw(directory, name, info, flags); });
    }
    int Fcntl(int fd, int command, int argument) override {
        return Call(FileCall::Fcntl, [&] { return FileCalls::Fcntl(fd, command, argument); });
    }
    int Flock(int fd, int operation) override {
        return Call(FileCall::Flock, [&] { return FileCalls::Flock(fd, operation); });
    }
    int Ftruncate(int fd, off_t length) override {
        return Call(FileCall::Ftruncate, [&] { return FileCalls::Ftruncate(fd, length); });
    }
    int Fstatvfs(int fd, struct statvfs* info) override {
        const int result = Call(FileCall::Fstatvfs, [&] { return FileCalls::Fstatvfs(fd, info); });
        if (result == 0 && countsNoBlocks) {
            info->f_blocks = info->f_bfree = info->f_bavail = 0;  // as ramfs says
        }
        return result;
    }
    int SyncRange(int fd, off_t offset, off_t size) override {
        return Call(FileCall::SyncRange, [&] { return FileCalls::SyncRange(fd, offset, size); });
    }
    int RenameAt2(int directory, const char* from, const char* to, unsigned flags) override {
        return Call(FileCall::RenameAt2,
                    [&] { return FileCalls::RenameAt2(directory, from, to, flags); });
    }
    int LinkAt(int directory, const char* from, const char* to) override {
        return Call(FileCall::LinkAt, [&] { return FileCalls::LinkAt(directory, from, to); });
    }
    ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size) override {
        return Call(FileCall::Fgetxattr,
                    [&] { return FileCalls::Fgetxattr(fd, name, value, size); });
    }
    int Fsetxattr(int fd, const char* name, const void* value, size_t size) override {
        return Call(FileCall::Fsetxattr,
                    [&] { return FileCalls::Fsetxattr(fd, name, value, size); });
    }
    int Fremovexattr(int fd, const char* name) override {
        return Call(FileCall::Fremovexattr, [&] { return FileCalls::Fremovexattr(fd, name); });
    }

    std::vector<FileCall> made;
    // The file system counts no blocks at all.
    bool countsNoBlocks = false;

    // How many calls of that kind were made.
    int Count(FileCall call) const {
        const auto it = counts_.find(call);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    // The fault that this call meets, if any; errno is set to its error.
    const FileFault* Hit(FileCall call) {
        made.push_back(call);
        const int count = ++counts_[call];
        for (const FileFault& fault : faults_) {
            if (fault.call == call && (count == fault.nth || (fault.after && count > fault.nth))) {
                if (fault.meanwhile) {
                    fault.meanwhile();
                    return nullptr;
                }
                errno = fault.error;
                return &fault;
            }
        }
        return nullptr;
    }
    // The real call, or -1 and the fault's errno; a lying fault gives 0 and does nothing.
    template <typename Real>
    auto Call(FileCall call, Real real) -> decltype(real()) {
        if (const FileFault* fault = Hit(call)) {
            return fault->lies ? 0 : -1;
        }
        return real();
    }
    // For the calls that give the errno itself.
    template <typename Real>
    int Errno(FileCall call, Real real) {
        if (const FileFault* fault = Hit(call)) {
            return fault->lies ? 0 : fault->error;
        }
        return real();
    }

    std::vector<FileFault> faults_;
    std::size_t chunk_ = static_cast<std::size_t>(-1);
    std::map<FileCall, int> counts_;
};

}  // namespace zintra::testing
