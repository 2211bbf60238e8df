// The Windows calls that replacing a file and keeping a recording's part file make, one each, so
// that a test can make any of them fail. Each behaves as the function of the same name: its
// failure value, and the reason from GetLastError. Include after every other platform/ header (it
// brings in the Windows API). The platform's WinTypes.h has types of the same names (DWORD, BOOL):
// these are the system's.
#pragma once

#include "platform/AtomicFile.h"
#include "platform/WinTypes.h"

#include "platform/win32/Win32Types.h"

namespace platform {

// The streams a part file keeps (platform/PartFile.h): the origin where browsers put it too (the
// HostUrl= line of the mark that a file came from the Internet), and the validator and total in
// a stream of our own.
inline constexpr char kOriginStream[] = "Zone.Identifier";
inline constexpr char kKeptStream[] = "zintra";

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

    // What a recording's part file needs besides: its size, the free space, its kept streams.
    virtual ::BOOL ReadFile(::HANDLE file, void* data, ::DWORD size, ::DWORD* read);
    virtual ::DWORD GetFileType(::HANDLE file);
    virtual ::BOOL GetFileSizeEx(::HANDLE file, LARGE_INTEGER* size);
    virtual ::BOOL SetFilePointerEx(::HANDLE file, LARGE_INTEGER distance, ::DWORD method);
    virtual ::BOOL SetEndOfFile(::HANDLE file);
    virtual ::BOOL GetDiskFreeSpaceExW(const wchar_t* folder, ULARGE_INTEGER* available);
    // Only the file system's flags (FILE_NAMED_STREAMS, ...) of the volume the handle is on.
    virtual ::BOOL GetVolumeInformationByHandleW(::HANDLE file, ::DWORD* flags);
};

// The full path ("\\?\C:\...", no length limit) of the open directory, ending in a separator:
// names below it are reached by adding them. Gives 0 or the error code.
SystemError FolderPathOf(FileCalls& calls, NativeHandle directory, std::wstring& path);

}  // namespace platform
