// The file layer over Windows: handles, wide paths at the API and UTF-8 inside, GetLastError
// codes. Windows has no calls relative to an open directory; the directory's handle gives its
// final path, and every name is reached below that path, so a folder renamed meanwhile or a link
// on the way has been resolved once, by the system, before anything is written.
#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Win32Types.h"

#include "platform/win32/FileCalls.h"

namespace platform {

::HANDLE FileCalls::CreateFileW(const wchar_t* path, ::DWORD access, ::DWORD share,
                                ::DWORD disposition, ::DWORD flags) {
    return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
}
::BOOL FileCalls::WriteFile(::HANDLE file, const void* data, ::DWORD size, ::DWORD* written) {
    return ::WriteFile(file, data, size, written, nullptr);
}
::BOOL FileCalls::FlushFileBuffers(::HANDLE file) {
    return ::FlushFileBuffers(file);
}
::BOOL FileCalls::CloseHandle(::HANDLE handle) {
    return ::CloseHandle(handle);
}
::BOOL FileCalls::MoveFileExW(const wchar_t* from, const wchar_t* to, ::DWORD flags) {
    return ::MoveFileExW(from, to, flags);
}
::BOOL FileCalls::DeleteFileW(const wchar_t* path) {
    return ::DeleteFileW(path);
}
::BOOL FileCalls::RemoveDirectoryW(const wchar_t* path) {
    return ::RemoveDirectoryW(path);
}
::BOOL FileCalls::SetFileInformationByHandle(::HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                             void* info, ::DWORD size) {
    return ::SetFileInformationByHandle(file, kind, info, size);
}
::DWORD FileCalls::GetFileAttributesW(const wchar_t* path) {
    return ::GetFileAttributesW(path);
}
::BOOL FileCalls::GetFileInformationByHandle(::HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
    return ::GetFileInformationByHandle(file, info);
}
::DWORD FileCalls::GetFinalPathNameByHandleW(::HANDLE file, wchar_t* buffer, ::DWORD size,
                                             ::DWORD flags) {
    return ::GetFinalPathNameByHandleW(file, buffer, size, flags);
}
::DWORD FileCalls::GetCurrentDirectoryW(::DWORD size, wchar_t* buffer) {
    return ::GetCurrentDirectoryW(size, buffer);
}
::BOOL FileCalls::ReadFile(::HANDLE file, void* data, ::DWORD size, ::DWORD* read) {
    return ::ReadFile(file, data, size, read, nullptr);
}
::DWORD FileCalls::GetFileType(::HANDLE file) {
    return ::GetFileType(file);
}
::BOOL FileCalls::GetFileSizeEx(::HANDLE file, LARGE_INTEGER* size) {
    return ::GetFileSizeEx(file, size);
}
::BOOL FileCalls::SetFilePointerEx(::HANDLE file, LARGE_INTEGER distance, ::DWORD method) {
    return ::SetFilePointerEx(file, distance, nullptr, method);
}
::BOOL FileCalls::SetEndOfFile(::HANDLE file) {
    return ::SetEndOfFile(file);
}
::BOOL FileCalls::GetDiskFreeSpaceExW(const wchar_t* folder, ULARGE_INTEGER* available) {
    return ::GetDiskFreeSpaceExW(folder, available, nullptr, nullptr);
}
::BOOL FileCalls::GetVolumeInformationByHandleW(::HANDLE file, ::DWORD* flags) {
    return ::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, flags, nullptr, 0);
}

FileCalls& SystemFileCalls() {
    static FileCalls calls;
    return calls;
}

namespace {

SystemError LastError() {
    const ::DWORD error = ::GetLastError();
    // A call that failed without saying why still failed.
    return static_cast<SystemError>(error != 0 ? error : ERROR_GEN_FAILURE);
}

// A wide text that the system fills, asked again with the size it says it needs; 0 from the call
// is a failure.
template <typename Call>
SystemError FetchText(Call&& call, std::wstring& text) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ::DWORD size = static_cast<::DWORD>(buffer.size());
        const ::DWORD length = call(buffer.data(), size);
        if (length == 0) {
            return LastError();
        }
        if (length < size) {
            text.assign(buffer.data(), length);
            return 0;
        }
        buffer.resize(static_cast<std::size_t>(length) + 1);
    }
    // The name grew at every call: another thread keeps changing it.
    return ERROR_INSUFFICIENT_BUFFER;
}

FileStatus StatusOf(const BY_HANDLE_FILE_INFORMATION& info) {
    FileStatus status;
    status.device = info.dwVolumeSerialNumber;
    status.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.links = info.nNumberOfLinks;
    status.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.regular =
        !status.directory && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    status.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    return status;
}

}  // namespace

std::string SystemErrorText(SystemError error) {
    return win32::WstringToUtf8(
        win32::ToWstring(win32::SystemMessage(static_cast<::DWORD>(error))));
}

bool IsNameTaken(SystemError error) {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

bool IsDiskFull(SystemError error) {
    constexpr SystemError kQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, not in mingw-w64
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == kQuotaExceeded;
}

namespace {

// Wine answers ERROR_MORE_DATA for any path longer than MAX_PATH, however large the buffer (it
// reads the name into one of its own of that size). The handle's object name, read into a buffer
// of ours, is there the same path in the NT form "\??\C:\...", which is the long form
// "\\?\C:\...". Windows names the volume's device there instead, and keeps the first answer.
bool ObjectNameAsLongPath(::HANDLE handle, std::wstring& path) {
    struct Name {
        USHORT length;
        USHORT maximumLength;
        wchar_t* buffer;
    };
    using QueryObject = LONG(WINAPI*)(::HANDLE, int, void*, ULONG, ULONG*);
    constexpr int kObjectNameInformation = 1;
    static const auto query = reinterpret_cast<QueryObject>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    if (query == nullptr) {
        return false;
    }
    // A UNICODE_STRING's length is 16 bits: no name is longer than this.
    std::vector<std::uint64_t> buffer((sizeof(Name) + 65536 + 7) / 8);
    ULONG needed = 0;
    if (query(handle, kObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size() * 8),
              &needed) < 0) {
        return false;
    }
    const auto* name = reinterpret_cast<const Name*>(buffer.data());
    const std::wstring_view text(name->buffer, name->length / sizeof(wchar_t));
    if (!text.starts_with(L"\\??\\") || text.size() < 7 || text[5] != L':') {
        return false;
    }
    path = L"\\\\?\\";
    path += text.substr(4);
    return true;
}

}  // namespace

SystemError FolderPathOf(FileCalls& calls, NativeHandle directory, std::wstring& path) {
    if (const SystemError error = FetchText(
            [&](wchar_t* buffer, ::DWORD size) {
                return calls.GetFinalPathNameByHandleW(directory, buffer, size,
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            },
            path);
        error != 0 && !(error == ERROR_MORE_DATA && ObjectNameAsLongPath(directory, path))) {
        return error;
    }
    if (!path.ends_with(L'\\')) {
        path += L'\\';
    }
    return 0;
}

SystemError CurrentDirectory(std::string& path, FileCalls& calls) {
    std::wstring wide;
    const SystemError error = FetchText(
        [&](wchar_t* buffer, ::DWORD size) { return calls.GetCurrentDirectoryW(size, buffer); },
        wide);
    if (error == 0) {
        path = win32::WstringToUtf8(wide);
    }
    return error;
}

std::string ShellDirectory() {
    return {};
}

namespace {

// The path in the long form ("\\?\C:\...", "\\?\UNC\server\share\..."), which no system
// limits to MAX_PATH: made whole first, as the system makes a path whole before it opens it.
std::wstring LongForm(const std::wstring& path) {
    std::wstring full;
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\") ||
        FetchText(
            [&](wchar_t* buffer, ::DWORD size) {
                return ::GetFullPathNameW(path.c_str(), size, buffer, nullptr);
            },
            full) != 0) {
        return path;
    }
    if (full.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

}  // namespace

DirectoryHandle::DirectoryHandle(const char* path) {
    // Shared for deleting too: holding the folder open must not stop the user from renaming or
    // removing it.
    handle_ = ::CreateFileW(LongForm(win32::Utf8ToWstring(path)).c_str(),
                            FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        error_ = LastError();
    }
}

DirectoryHandle::~DirectoryHandle() {
    if (valid()) {
        ::CloseHandle(handle_);
    }
}

bool DirectoryHandle::valid() const {
    return handle_ != INVALID_HANDLE_VALUE;
}

SystemError StatusOf(const DirectoryHandle& directory, FileStatus& status, FileCalls& calls) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!calls.GetFileInformationByHandle(directory.native(), &info)) {
        return LastError();
    }
    status = StatusOf(info);
    return 0;
}

SystemError StatusOfPath(const std::string& path, FileStatus& status, FileCalls& calls) {
    const ::HANDLE file =
        calls.CreateFileW(win32::Utf8ToWstring(path).c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const SystemError error = calls.GetFileInformationByHandle(file, &info) ? 0 : LastError();
    calls.CloseHandle(file);
    if (error == 0) {
        status = StatusOf(info);
    }
    return error;
}

namespace {

// Several programs (or several copies of this one) may replace the same file at once; each needs
// a temporary name of its own. A name already taken is tried again with new bits.
std::uint64_t RandomBits() {
    static std::atomic<std::uint64_t> counter{0};
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    std::uint64_t bits = (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40) ^
                         static_cast<std::uint64_t>(now.QuadPart) ^
                         (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    // Mixed, so that two calls close in time differ in every digit used.
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDULL;
    bits ^= bits >> 33;
    return bits;
}

// Beginning with the name it stands in for, so that a left-over one (after a crash) says where it
// came from. Long names are cut so that the whole stays within a name's limit.
std::wstring TemporaryName(const std::wstring& name, const wchar_t* kind) {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring temp = L"." + name.substr(0, 200) + L".";
    std::uint64_t bits = RandomBits();
    for (int i = 0; i < 12; ++i) {
        temp += kHex[bits & 0xF];
        bits >>= 4;
    }
    return temp + kind;
}

SystemError WriteAll(FileCalls& calls, ::HANDLE file, std::string_view bytes) {
    constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
    while (!bytes.empty()) {
        ::DWORD written = 0;
        const auto size = static_cast<::DWORD>(std::min(bytes.size(), kMostAtOnce));
        if (!calls.WriteFile(file, bytes.data(), size, &written)) {
            return LastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;  // a file that takes nothing would keep us here for ever
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

// One entry of this directory, never a path into another, nor a stream of a file (name:stream).
bool IsPlainName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/:") == std::wstring::npos;
}

}  // namespace

namespace {

// A link to a folder (a junction, a directory symbolic link), held by a handle of the link itself.
class FolderLink {
public:
    explicit FolderLink(FileCalls& calls) : calls_(calls) {}
    ~FolderLink() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            calls_.CloseHandle(handle_);
        }
    }
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;

    // True when the handle is the link's own, not what it points to.
    bool Open(const std::wstring& path) {
        handle_ = calls_.CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle_ != INVALID_HANDLE_VALUE && calls_.GetFileInformationByHandle(handle_, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return true;
        }
        if (handle_ != INVALID_HANDLE_VALUE) {
            calls_.CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
        return false;
    }

    // Gives the link another full path (in its folder): 0 or the error code. Nothing when not
    // open. Never a bare name: the system takes one as relative to the working directory, not to
    // the link's folder.
    SystemError Rename(const std::wstring& path) {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return 0;
        }
        const std::size_t bytes = path.size() * sizeof(wchar_t);
        std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = FALSE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<::DWORD>(bytes);
        std::copy(path.begin(), path.end(), rename->FileName);
        return calls_.SetFileInformationByHandle(handle_, FileRenameInfo, rename,
                                                 static_cast<::DWORD>(buffer.size()))
                   ? 0
                   : LastError();
    }

    // Deletes the link (never what it points to) when its handle closes.
    void Remove() {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return;
        }
        FILE_DISPOSITION_INFO remove{TRUE};
        calls_.SetFileInformationByHandle(handle_, FileDispositionInfo, &remove, sizeof remove);
    }

private:
    FileCalls& calls_;
    ::HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

// The new file gets what a new file in the folder gets (the folder's inherited permissions), as
// the page the user made by hand there would. A read-only page is the user's "keep this": the
// system refuses to replace it, and so does this.
SystemError ReplaceFileAt(const DirectoryHandle& directory, const std::string& name,
                          std::string_view bytes, FileCalls& calls) {
    const std::wstring wideName = win32::Utf8ToWstring(name);
    if (!IsPlainName(wideName)) {
        return ERROR_INVALID_NAME;
    }
    // The folder where it is now, in the long form ("\\?\C:\..."): no length limit, and names
    // passed through as they are.
    std::wstring folder;
    if (const SystemError error = FolderPathOf(calls, directory.native(), folder); error != 0) {
        return error;
    }
    const std::wstring target = folder + wideName;

    // A link to a folder (a junction, a directory symbolic link) is a directory entry, which no
    // rename replaces (see below). A link to a file is replaced by the rename itself. A read-only
    // page stays: Windows refuses to rename over it, and Wine, which keeps the attribute as the
    // POSIX mode, would not; the answer is the system's own either way.
    const ::DWORD existing = calls.GetFileAttributesW(target.c_str());
    const bool folderLink = existing != INVALID_FILE_ATTRIBUTES &&
                            (existing & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                            (existing & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) != 0 &&
        (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
        return ERROR_ACCESS_DENIED;
    }

    std::wstring temp;
    ::HANDLE file = INVALID_HANDLE_VALUE;
    // CREATE_NEW: the new file is one that this call made, never something that was already there
    // under that name (a link included).
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = folder + TemporaryName(wideName, L".tmp");
        // Hidden while it is written: the leading dot hides nothing on Windows, and a temporary
        // that a crash leaves behind should not sit in the user's folder for all to see.
        file = calls.CreateFileW(temp.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
        if (file == INVALID_HANDLE_VALUE) {
            const SystemError error = LastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                return error;
            }
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return ERROR_FILE_EXISTS;
    }

    // Past this point the temporary file exists, and every failure removes it.
    const auto fail = [&](SystemError error, bool open) {
        if (open) {
            calls.CloseHandle(file);
        }
        calls.DeleteFileW(temp.c_str());
        return error;
    };
    if (const SystemError error = WriteAll(calls, file, bytes); error != 0) {
        return fail(error, true);
    }
    // On the disk before the rename, so that a crash cannot leave an empty file in place of the
    // old one.
    if (!calls.FlushFileBuffers(file)) {
        return fail(LastError(), true);
    }
    // A rename keeps the attributes: the page is shown before it takes its name. Times of zero
    // leave the file's times as they are.
    FILE_BASIC_INFO shown = {};
    shown.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!calls.SetFileInformationByHandle(file, FileBasicInfo, &shown, sizeof shown)) {
        return fail(LastError(), true);
    }
    if (!calls.CloseHandle(file)) {
        return fail(LastError(), false);
    }

    // A link to a folder is moved aside through a handle of the link itself, and removed through
    // it once the page is in its place. Where the system opens what the link points to instead
    // (Wine does, for a POSIX link to a folder), nothing is moved: the rename below then fails
    // as it does for a real folder, and the folder the link points to is never touched.
    FolderLink link(calls);
    if (folderLink && link.Open(target)) {
        if (const SystemError error = link.Rename(folder + TemporaryName(wideName, L".old"));
            error != 0) {
            return fail(error, false);
        }
    }
    // MoveFileExW rather than ReplaceFileW: one rename that needs no earlier file, replaces a link
    // to a file as an entry where ReplaceFileW would open what it points to, and with
    // WRITE_THROUGH returns only once the rename is on the disk.
    if (!calls.MoveFileExW(temp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const SystemError error = LastError();
        link.Rename(target);
        return fail(error, false);
    }
    link.Remove();
    return 0;
}

}  // namespace platform
