// The Windows calls that replacing a file makes, one each, so that a test can make any of them
// fail. Each behaves as the function of the same name: its failure value, and the reason from
// GetLastError. Include after every other platform/ header (it brings in the Windows API). The
// platform's WinTypes.h has types of the same names (DWORD, BOOL): these are the system's.
#pragma once

#include "platform/AtomicFile.h"
#include "platform/WinTypes.h"

#include "platform/win32/Win32Types.h"

namespace platform {

class FileCalls {
public:
    virtual ~FileCalls() = default;
    // No security attributes and no template file: the file layer never needs them.
    virtual ::HANDLE CreateFileW(const wchar_t* path, ::DWORD access, ::DWORD share,
                                 ::DWORD disposition, ::DWORD flags);
    virtual ::BOOL WriteFile(::HANDLE file, const void* data, ::DWORD size, ::DWORD* written);
    virtual ::BOOL FlushFileBuffers(::HANDLE file);
    virtual ::BOOL CloseHandle(::HANDLE handle);
    virtual ::BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, ::DWORD flags);
    virtual ::BOOL DeleteFileW(const wchar_t* path);
    virtual ::BOOL RemoveDirectoryW(const wchar_t* path);
    // Renaming or deleting the very entry a handle was opened on (a link itself, say).
    virtual ::BOOL SetFileInformationByHandle(::HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                              void* info, ::DWORD size);

    // Finding out where and what things are. GetFileAttributesW looks at a link itself.
    virtual ::DWORD GetFileAttributesW(const wchar_t* path);
    virtual ::BOOL GetFileInformationByHandle(::HANDLE file, BY_HANDLE_FILE_INFORMATION* info);
    virtual ::DWORD GetFinalPathNameByHandleW(::HANDLE file, wchar_t* buffer, ::DWORD size,
                                              ::DWORD flags);
    virtual ::DWORD GetCurrentDirectoryW(::DWORD size, wchar_t* buffer);
};

}  // namespace platform
