// The system's file calls on Windows, except that chosen ones fail with a chosen error code; every
// call is noted, so a test sees what came after a failure.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/win32/FileCalls.h"

namespace zintra::testing {

enum class Win32Call {
    CreateFileW,
    WriteFile,
    FlushFileBuffers,
    CloseHandle,
    MoveFileExW,
    DeleteFileW,
    RemoveDirectoryW,
    SetFileInformationByHandle,
    GetFileAttributesW,
    GetFileInformationByHandle,
    GetFinalPathNameByHandleW,
    GetCurrentDirectoryW,
    ReadFile,
    GetFileType,
    GetFileSizeEx,
    SetFilePointerEx,
    SetEndOfFile,
    GetDiskFreeSpaceExW,
    GetVolumeInformationByHandleW,
};

struct Win32Fault {
    Win32Call call;
    ::DWORD error;
    int nth = 1;         // the first call of that kind that fails
    bool after = false;  // and every one after it too
};

class FaultyWin32FileCalls final : public platform::FileCalls {
public:
    explicit FaultyWin32FileCalls(std::optional<Win32Fault> fault = std::nullopt) : fault_(fault) {}

    ::HANDLE CreateFileW(const wchar_t* path, ::DWORD access, ::DWORD share, ::DWORD disposition,
                         ::DWORD flags) override {
        if (Fails(Win32Call::CreateFileW)) {
            return INVALID_HANDLE_VALUE;
        }
        return FileCalls::CreateFileW(path, access, share, disposition, flags);
    }
    ::BOOL WriteFile(::HANDLE file, const void* data, ::DWORD size, ::DWORD* written) override {
        return !Fails(Win32Call::WriteFile) && FileCalls::WriteFile(file, data, size, written);
    }
    ::BOOL FlushFileBuffers(::HANDLE file) override {
        return !Fails(Win32Call::FlushFileBuffers) && FileCalls::FlushFileBuffers(file);
    }
    // The handle is gone even when closing it reports a failure, as with the system's own.
    ::BOOL CloseHandle(::HANDLE handle) override {
        const bool fails = Fails(Win32Call::CloseHandle);
        const ::BOOL closed = FileCalls::CloseHandle(handle);
        if (fails) {
            ::SetLastError(fault_->error);
            return FALSE;
        }
        return closed;
    }
    ::BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, ::DWORD flags) override {
        return !Fails(Win32Call::MoveFileExW) && FileCalls::MoveFileExW(from, to, flags);
    }
    ::BOOL DeleteFileW(const wchar_t* path) override {
        return !Fails(Win32Call::DeleteFileW) && FileCalls::DeleteFileW(path);
    }
    ::BOOL RemoveDirectoryW(const wchar_t* path) override {
        return !Fails(Win32Call::RemoveDirectoryW) && FileCalls::RemoveDirectoryW(path);
    }
    ::BOOL SetFileInformationByHandle(::HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                      ::DWORD size) override {
        return !Fails(Win32Call::SetFileInformationByHandle) &&
               FileCalls::SetFileInformationByHandle(file, kind, info, size);
    }
    ::DWORD GetFileAttributesW(const wchar_t* path) override {
        return Fails(Win32Call::GetFileAttributesW) ? INVALID_FILE_ATTRIBUTES
                                                    : FileCalls::GetFileAttributesW(path);
    }
    ::BOOL GetFileInformationByHandle(::HANDLE file, BY_HANDLE_FILE_INFORMATION* info) override {
        return !Fails(Win32Call::GetFileInformationByHandle) &&
               FileCalls::GetFileInformationByHandle(file, info);
    }
    ::DWORD GetFinalPathNameByHandleW(::HANDLE file, wchar_t* buffer, ::DWORD size,
                                      ::DWORD flags) override {
        return Fails(Win32Call::GetFinalPathNameByHandleW)
                   ? 0
                   : FileCalls::GetFinalPathNameByHandleW(file, buffer, size, flags);
    }
    ::DWORD GetCurrentDirectoryW(::DWORD size, wchar_t* buffer) override {
        return Fails(Win32Call::GetCurrentDirectoryW)
                   ? 0
                   : FileCalls::GetCurrentDirectoryW(size, buffer);
    }

    ::BOOL ReadFile(::HANDLE file, void* data, ::DWORD size, ::DWORD* read) override {
        return !Fails(Win32Call::ReadFile) && FileCalls::ReadFile(file, data, size, read);
    }
    // FILE_TYPE_UNKNOWN with an error is how the system's own says it failed.
    ::DWORD GetFileType(::HANDLE file) override {
        return Fails(Win32Call::GetFileType) ? FILE_TYPE_UNKNOWN : FileCalls::GetFileType(file);
    }
    ::BOOL GetFileSizeEx(::HANDLE file, LARGE_INTEGER* size) override {
        return !Fails(Win32Call::GetFileSizeEx) && FileCalls::GetFileSizeEx(file, size);
    }
    ::BOOL SetFilePointerEx(::HANDLE file, LARGE_INTEGER distance, ::DWORD method) override {
        return !Fails(Win32Call::SetFilePointerEx) &&
               FileCalls::SetFilePointerEx(file, distance, method);
    }
    ::BOOL SetEndOfFile(::HANDLE file) override {
        return !Fails(Win32Call::SetEndOfFile) && FileCalls::SetEndOfFile(file);
    }
    ::BOOL GetDiskFreeSpaceExW(const wchar_t* folder, ULARGE_INTEGER* available) override {
        return !Fails(Win32Call::GetDiskFreeSpaceExW) &&
               FileCalls::GetDiskFreeSpaceExW(folder, available);
    }
    ::BOOL GetVolumeInformationByHandleW(::HANDLE file, ::DWORD* flags) override {
        return !Fails(Win32Call::GetVolumeInformationByHandleW) &&
               FileCalls::GetVolumeInformationByHandleW(file, flags);
    }

    // How many calls of that kind were made.
    int Count(Win32Call call) const {
        return static_cast<int>(std::count(made.begin(), made.end(), call));
    }

    std::vector<Win32Call> made;

private:
    // Notes the call; true (with the error set for GetLastError) when this one is to fail.
    bool Fails(Win32Call call) {
        made.push_back(call);
        if (!fault_ || fault_->call != call) {
            return false;
        }
        ++seen_;
        const bool fails = seen_ == fault_->nth || (fault_->after && seen_ > fault_->nth);
        if (fails) {
            ::SetLastError(fault_->error);
        }
        return fails;
    }

    std::optional<Win32Fault> fault_;
    int seen_ = 0;
};

}  // namespace zintra::testing
