// The system's file calls, except that a chosen one fails with a chosen errno, and writes may be
// taken a few bytes at a time; every call is noted, so a test sees what came after a failure.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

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
};

struct FileFault {
    FileCall call;
    int error;
    int nth = 1;         // the first call of that kind that fails
    bool after = false;  // and every one after it too
};

class FaultyFileCalls final : public platform::FileCalls {
public:
    explicit FaultyFileCalls(std::optional<FileFault> fault = std::nullopt,
                             std::size_t chunk = static_cast<std::size_t>(-1))
        : fault_(fault), chunk_(chunk) {}

    int OpenAt(int directory, const char* name, int flags, mode_t mode) override {
        return Fails(FileCall::OpenAt) ? -1 : FileCalls::OpenAt(directory, name, flags, mode);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        return Fails(FileCall::Write) ? -1 : FileCalls::Write(fd, data, std::min(size, chunk_));
    }
    int Fsync(int fd) override { return Fails(FileCall::Fsync) ? -1 : FileCalls::Fsync(fd); }
    // As on Linux: the descriptor is gone even when close reports an error.
    int Close(int fd) override {
        const bool fails = Fails(FileCall::Close);
        const int result = FileCalls::Close(fd);
        if (fails) {
            errno = fault_->error;
            return -1;
        }
        return result;
    }
    int RenameAt(int directory, const char* from, const char* to) override {
        return Fails(FileCall::RenameAt) ? -1 : FileCalls::RenameAt(directory, from, to);
    }
    int UnlinkAt(int directory, const char* name) override {
        return Fails(FileCall::UnlinkAt) ? -1 : FileCalls::UnlinkAt(directory, name);
    }

    // These give the errno itself.
    int Fstat(int fd, platform::FileStatus& status) override {
        return Fails(FileCall::Fstat) ? fault_->error : FileCalls::Fstat(fd, status);
    }
    int FstatAt(int directory, const std::string& name, platform::FileStatus& status) override {
        return Fails(FileCall::FstatAt) ? fault_->error
                                        : FileCalls::FstatAt(directory, name, status);
    }
    int Stat(const std::string& path, platform::FileStatus& status) override {
        return Fails(FileCall::Stat) ? fault_->error : FileCalls::Stat(path, status);
    }
    int Getcwd(char* buffer, std::size_t size) override {
        return Fails(FileCall::Getcwd) ? fault_->error : FileCalls::Getcwd(buffer, size);
    }

    std::vector<FileCall> made;

private:
    bool Fails(FileCall call) {
        made.push_back(call);
        const int count = ++counts_[call];
        if (!fault_ || fault_->call != call ||
            !(count == fault_->nth || (fault_->after && count > fault_->nth))) {
            return false;
        }
        errno = fault_->error;
        return true;
    }

    std::optional<FileFault> fault_;
    std::size_t chunk_;
    std::map<FileCall, int> counts_;
};

}  // namespace zintra::testing
