// Replacing a file in a directory all at once: readers see the old file or the new one, never a
// part, and a failure leaves the old file and nothing else behind. The directory is held open and
// the file named by its bare name in it, so the name itself is what gets replaced: a link there
// (a symbolic link, a junction) is replaced, never followed, and nothing outside the directory is
// created or changed. The same words on every system; the calls behind them are the system's own
// (platform/posix/FileCalls.h, platform/win32/FileCalls.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Between a directory's name and the names in it, as the user sees paths on this system.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The system's handle of an open file or directory: a descriptor, or a Windows HANDLE. Only the
// platform's own code looks inside.
#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

// The value no open handle has.
#ifdef _WIN32
inline const NativeHandle kInvalidHandle =
    reinterpret_cast<NativeHandle>(static_cast<std::intptr_t>(-1));  // INVALID_HANDLE_VALUE
#else
inline constexpr NativeHandle kInvalidHandle = -1;
#endif

// The system's code for why a call failed: an errno, or a Windows error code (GetLastError); 0 for
// none.
using SystemError = int;

// Whether the error says the name was taken already (a rename or a create that must not replace
// what is there).
bool IsNameTaken(SystemError error);

// Whether the error says the disk (or the user's share of it) is full.
bool IsDiskFull(SystemError error);

// The system's words for an error code, in the user's language where the system has them, as
// UTF-8.
std::string SystemErrorText(SystemError error);

// What the file system says of a file, in the terms its callers need.
struct FileStatus {
    std::uint64_t device = 0;  // a volume's serial number on Windows
    std::uint64_t inode = 0;   // the file index on Windows
    std::uint64_t links = 0;   // 0 for a directory that was removed while open
    std::uint32_t owner = 0;   // user id; 0 on Windows
    std::uint32_t mode = 0;    // permission bits only (no type); 0444 or 0666 on Windows
    bool regular = false;      // a regular file
    bool directory = false;
};

// The system calls that the file layer makes, one each, so that a test can make any of them fail.
// Declared for each system by its own header.
class FileCalls;

// The real system calls.
FileCalls& SystemFileCalls();

// The working directory as the file system names it (raw bytes on POSIX, UTF-8 on Windows; any
// length), in `path`. Gives 0 or the system's error code (ENOENT once the directory was removed).
SystemError CurrentDirectory(std::string& path, FileCalls& calls = SystemFileCalls());

// The shell's name for the working directory ($PWD: the way the user went there, links and all)
// when it is an absolute path; empty otherwise, and always on Windows, whose shells keep no such
// name for their children. It may name another directory by now.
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

    bool valid() const;
    NativeHandle native() const { return handle_; }
    SystemError error() const { return error_; }

private:
    NativeHandle handle_;
    SystemError error_ = 0;
};

// What the open directory is: gives 0 or the system's error code.
SystemError StatusOf(const DirectoryHandle& directory, FileStatus& status,
                     FileCalls& calls = SystemFileCalls());

// What `path` names, following links as a path typed by the user does: gives 0 or the error code.
SystemError StatusOfPath(const std::string& path, FileStatus& status,
                         FileCalls& calls = SystemFileCalls());

// Replaces the entry `name` (a name in the directory, without a path separator; EINVAL or
// ERROR_INVALID_NAME otherwise) of the open directory with a regular file holding exactly `bytes`:
// the bytes go to a new file of a unique name in the same directory, are flushed to the disk, and
// that file is renamed over `name`. Whatever `name` was (a file, a link, nothing) is replaced as
// an entry; a real directory of that name stays and the call fails. Gives 0, or the error code of
// the call that failed; after a failure `name` is as it was and the new file is gone. Each system
// adds its own rules on what the new file's permissions are (see its AtomicFile.cpp).
SystemError ReplaceFileAt(const DirectoryHandle& directory, const std::string& name,
                          std::string_view bytes, FileCalls& calls = SystemFileCalls());

}  // namespace platform
