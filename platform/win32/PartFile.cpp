// The part file over Windows: a handle held without write or delete sharing is the lock, and the
// kept data lives in alternate data streams of the file itself, so it goes where the file goes.
// Windows has no calls relative to an open directory: names are reached below the folder's full
// path, which the system gives for the directory's handle.
#include "platform/PartFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/win32/FileCalls.h"
#include "platform/win32/FileOwner.h"

namespace platform {

namespace {

using win32::IsUsersOwn;
using win32::Utf8ToWstring;

// ERROR_STOPPED_ON_SYMLINK, which mingw-w64's headers lack: "stopped after reaching a symbolic
// link", the Windows words for POSIX's ELOOP.
constexpr SystemError kStoppedOnLink = 681;

SystemError LastError() {
    const ::DWORD error = ::GetLastError();
    // A call that failed without saying why still failed.
    return static_cast<SystemError>(error != 0 ? error : ERROR_GEN_FAILURE);
}

bool IsAbsent(SystemError error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring StreamPath(const std::wstring& file, const char* stream) {
    return file + L":" + Utf8ToWstring(stream);
}

// Whether the volume the handle is on keeps alternate data streams. Where it does not (FAT, and
// Wine, whose drives are folders of the host, which would make "NAME:stream" a file of its own
// beside NAME), nothing is kept with the file.
bool KeepsStreams(FileCalls& calls, ::HANDLE file) {
    ::DWORD flags = 0;
    return calls.GetVolumeInformationByHandleW(file, &flags) && (flags & FILE_NAMED_STREAMS) != 0;
}

// The whole text of a stream: 0, or the error code (ERROR_FILE_NOT_FOUND when it has none).
SystemError ReadStream(FileCalls& calls, const std::wstring& path, std::string& text) {
    text.clear();
    const ::HANDLE stream = calls.CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (stream == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    // Kept data is a line or two; anything far longer is not ours.
    constexpr std::size_t kMost = 64 * 1024;
    SystemError error = 0;
    char buffer[4096];
    for (;;) {
        ::DWORD got = 0;
        if (!calls.ReadFile(stream, buffer, sizeof buffer, &got)) {
            error = LastError();
            break;
        }
        if (got == 0 || text.size() + got > kMost) {
            break;
        }
        text.append(buffer, got);
    }
    calls.CloseHandle(stream);
    if (error != 0) {
        text.clear();
    }
    return error;
}

// The value of a "key=value" line of a stream's text, or empty.
std::string LineValue(const std::string& text, const std::string& key) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
        at = end + 1;
    }
    return {};
}

// The mark browsers leave on what they save from the Internet (zone 3), with where it came from.
std::string OriginMark(const std::string& origin) {
    return "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=" + origin + "\r\n";
}

// Gives the file held by the handle the full path `to`, replacing a file there only with replace:
// a rename by the handle, so the file stays held until it has its name.
bool RenameHeld(FileCalls& calls, ::HANDLE file, const std::wstring& to, bool replace) {
    const std::size_t bytes = to.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    // The full path, never a bare name: the system takes a bare name as relative to the working
    // directory, not to the file's folder.
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<::DWORD>(bytes);
    std::copy(to.begin(), to.end(), rename->FileName);
    return calls.SetFileInformationByHandle(file, FileRenameInfo, rename,
                                            static_cast<::DWORD>(buffer.size()));
}

// Whether the system has no rename or delete by handle at all (and the path must do).
bool NotByHandle(SystemError error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

NameEntry LookAtEntry(FileCalls& calls, NativeHandle directory, const std::string& name) {
    NameEntry entry;
    std::wstring folder;
    if (const SystemError error = FolderPathOf(calls, directory, folder); error != 0) {
        entry.kind = NameEntry::kError;
        entry.error = error;
        return entry;
    }
    const std::wstring path = folder + Utf8ToWstring(name);
    // The entry itself: a link is not followed.
    const ::DWORD attributes = calls.GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        entry.error = LastError();
        entry.kind = IsAbsent(entry.error) ? NameEntry::kFree : NameEntry::kError;
        return entry;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        entry.kind = NameEntry::kLink;
        return entry;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        entry.kind = NameEntry::kOther;
        return entry;
    }
    entry.kind = NameEntry::kFile;
    entry.looked = true;
    // Opened only for its attributes, sharing everything, never through a link should the name
    // have changed since the look.
    const ::HANDLE file = calls.CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        return entry;  // there all the same: unreadable to us, its origin unknown
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (calls.GetFileType(file) != FILE_TYPE_DISK ||
        !calls.GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        entry.kind = NameEntry::kOther;
    } else if (KeepsStreams(calls, file)) {
        std::string mark;
        const SystemError error = ReadStream(calls, StreamPath(path, kOriginStream), mark);
        // A file without the mark was put there by hand: nobody said where it came from.
        entry.origin.read = error == 0 || IsAbsent(error);
        entry.origin.address = LineValue(mark, "HostUrl");
    }
    calls.CloseHandle(file);
    return entry;
}

SystemError CodeOf(PartFinding finding) {
    switch (finding) {
        case PartFinding::kNotOpen:
            return ERROR_INVALID_HANDLE;
        case PartFinding::kWrongSize:
            return ERROR_INVALID_DATA;
        case PartFinding::kNameTaken:
            break;
    }
    return ERROR_FILE_EXISTS;
}

struct PartFile::Held {
    explicit Held(FileCalls& c) : calls(c) {}

    std::wstring PathOf(const std::string& under) const { return folder + Utf8ToWstring(under); }

    // The kept stream's text; empty when there is none (or the volume keeps no streams).
    std::string ReadKept(const char* stream, SystemError* error) const {
        std::string text;
        SystemError result = ERROR_FILE_NOT_FOUND;
        if (streams && file != INVALID_HANDLE_VALUE) {
            result = ReadStream(calls, StreamPath(PathOf(name), stream), text);
        }
        if (error != nullptr) {
            *error = result;
        }
        return text;
    }

    bool WriteKept(const char* stream, const std::string& text) const {
        if (!streams || file == INVALID_HANDLE_VALUE) {
            return false;
        }
        const std::wstring path = StreamPath(PathOf(name), stream);
        const ::HANDLE handle = calls.CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
        if (handle == INVALID_HANDLE_VALUE) {
            return false;
        }
        ::DWORD written = 0;
        const bool ok =
            calls.WriteFile(handle, text.data(), static_cast<::DWORD>(text.size()), &written) &&
            written == text.size();
        calls.CloseHandle(handle);
        return ok;
    }

    void RemoveKept(const char* stream) const {
        if (!streams || file == INVALID_HANDLE_VALUE) {
            return;
        }
        const std::wstring path = StreamPath(PathOf(name), stream);
        if (!calls.DeleteFileW(path.c_str()) && !IsAbsent(LastError())) {
            // A stream that cannot go is emptied: an empty one keeps nothing.
            const ::HANDLE handle = calls.CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL);
            if (handle != INVALID_HANDLE_VALUE) {
                calls.CloseHandle(handle);
            }
        }
    }

    // Closes a handle that Open will not keep; the file goes too when this open made it.
    void Abandon(::HANDLE handle, bool made) const {
        // Only a file this open made goes: one that was there holds an earlier run's bytes. Nobody
        // else can have opened it for writing meanwhile, as the handle shares no writing.
        const ::DWORD error = ::GetLastError();
        if (made) {
            FILE_DISPOSITION_INFO remove{TRUE};
            calls.SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
        }
        calls.CloseHandle(handle);
        ::SetLastError(error);
    }

    FileCalls& calls;
    ::HANDLE file = INVALID_HANDLE_VALUE;
    std::string name;     // the held file's, in the folder
    std::wstring folder;  // the folder's full path, ending in a separator
    std::int64_t sizeAtOpen = 0;
    bool created = false;  // by the open that holds it
    bool streams = false;  // whether its volume keeps alternate data streams
    bool unlinked = false;
    bool marked = false;  // to go as the handle closes
};

PartFile::PartFile(FileCalls& calls) : held_(std::make_unique<Held>(calls)) {}

PartFile::~PartFile() {
    if (held_->file != INVALID_HANDLE_VALUE) {
        held_->calls.CloseHandle(held_->file);
    }
}

bool PartFile::IsOpen() const {
    return held_->file != INVALID_HANDLE_VALUE;
}

std::int64_t PartFile::SizeAtOpen() const {
    return held_->sizeAtOpen;
}

PartFile::Opened PartFile::Open(NativeHandle directory, const std::string& name,
                                SystemError& error) {
    Held& h = *held_;
    FileCalls& calls = h.calls;
    h.name = name;
    h.unlinked = false;
    h.marked = false;
    error = 0;
    if (directory == INVALID_HANDLE_VALUE) {
        error = ERROR_INVALID_HANDLE;
        return Opened::kFailed;
    }
    if (error = FolderPathOf(calls, directory, h.folder); error != 0) {
        return Opened::kFailed;
    }
    const std::wstring part = h.PathOf(name);
    // Shared for reading only: no other transfer (nor any program) can write it, delete it or
    // rename it while this handle holds it, so that, unlike on POSIX, the name is sure to stay
    // the file's until this handle lets go, and needs no checking after the open. The link
    // itself, never what it points to, should the name be one.
    const ::HANDLE file = calls.CreateFileW(
        part.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, FILE_SHARE_READ,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        const SystemError failure = LastError();
        if (failure == ERROR_SHARING_VIOLATION) {
            error = failure;
            return Opened::kBusy;
        }
        // A folder under the name refuses to be opened as a file.
        const ::DWORD there = calls.GetFileAttributesW(part.c_str());
        if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (there & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            return Opened::kNotAFile;
        }
        error = failure;
        return Opened::kFailed;
    }
    const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!calls.GetFileInformationByHandle(file, &info)) {
        error = LastError();
        h.Abandon(file, created);
        return Opened::kFailed;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        calls.CloseHandle(file);
        error = kStoppedOnLink;
        return Opened::kFailed;
    }
    // FILE_TYPE_UNKNOWN is a failure only with an error code beside it.
    ::SetLastError(NO_ERROR);
    const ::DWORD type = calls.GetFileType(file);
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        error = LastError();
        h.Abandon(file, created);
        return Opened::kFailed;
    }
    if (type != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        calls.CloseHandle(file);
        return Opened::kNotAFile;
    }
    // Another user's file, or one reachable under another name too, is never written: not even
    // emptied, which would empty it there too.
    if (!created && !IsUsersOwn(file, info)) {
        calls.CloseHandle(file);
        return Opened::kNotOurs;
    }
    h.file = file;
    h.created = created;
    h.sizeAtOpen = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    h.streams = KeepsStreams(calls, file);
    return Opened::kOpened;
}

PartFile::Kept PartFile::ReadKept(KeptText& kept, SystemError& error) const {
    const Held& h = *held_;
    error = 0;
    if (!h.streams) {
        return Kept::kNotKept;
    }
    const std::string mark = h.ReadKept(kOriginStream, &error);
    if (error != 0 && !IsAbsent(error)) {
        return Kept::kFailed;
    }
    kept.origin.read = true;
    kept.origin.address = LineValue(mark, "HostUrl");
    const std::string text = h.ReadKept(kKeptStream, &error);
    if (error != 0 && !IsAbsent(error)) {
        return Kept::kFailed;
    }
    error = 0;
    kept.validator = LineValue(text, "validator");
    kept.total = LineValue(text, "total");
    return Kept::kDone;
}

PartFile::Kept PartFile::KeepOrigin(const std::string& address, const std::string&,
                                    SystemError& error) {
    // The address whole, as browsers keep it; no digest is needed beside it.
    error = 0;
    if (!held_->WriteKept(kOriginStream, OriginMark(address))) {
        error = LastError();
        return Kept::kFailed;
    }
    return Kept::kDone;
}

SystemError PartFile::KeepResume(const std::string& validator, std::int64_t total) {
    if (validator.empty() && total < 0) {
        held_->RemoveKept(kKeptStream);
        return 0;
    }
    std::string text;
    if (!validator.empty()) {
        text += "validator=" + validator + "\r\n";
    }
    if (total >= 0) {
        text += "total=" + std::to_string(total) + "\r\n";
    }
    return held_->WriteKept(kKeptStream, text) ? 0 : LastError();
}

void PartFile::DropResume() {
    held_->RemoveKept(kKeptStream);
}

SystemError PartFile::ReadSize(std::int64_t& size) const {
    LARGE_INTEGER held{};
    if (held_->file == INVALID_HANDLE_VALUE) {
        return ERROR_INVALID_HANDLE;
    }
    if (!held_->calls.GetFileSizeEx(held_->file, &held)) {
        return LastError();
    }
    size = held.QuadPart;
    return 0;
}

std::int64_t PartFile::Size() const {
    LARGE_INTEGER size{};
    if (held_->file == INVALID_HANDLE_VALUE || !held_->calls.GetFileSizeEx(held_->file, &size)) {
        return -1;
    }
    return size.QuadPart;
}

std::int64_t PartFile::FreeSpace() const {
    const Held& h = *held_;
    ULARGE_INTEGER available{};
    if (h.file == INVALID_HANDLE_VALUE ||
        !h.calls.GetDiskFreeSpaceExW(h.folder.c_str(), &available)) {
        return -1;
    }
    if (available.QuadPart == 0) {
        // A volume that counts no space at all says nothing of it: unknown, not full.
        ULARGE_INTEGER free{};
        ULARGE_INTEGER total{};
        if (::GetDiskFreeSpaceExW(h.folder.c_str(), &free, &total, nullptr) &&
            total.QuadPart == 0) {
            return -1;
        }
    }
    constexpr auto kMost = static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min<ULONGLONG>(available.QuadPart, kMost));
}

SystemError PartFile::Truncate() {
    const Held& h = *held_;
    if (h.file == INVALID_HANDLE_VALUE) {
        return ERROR_INVALID_HANDLE;
    }
    if (!h.calls.SetFilePointerEx(h.file, LARGE_INTEGER{}, FILE_BEGIN) ||
        !h.calls.SetEndOfFile(h.file)) {
        return LastError();
    }
    return 0;
}

SystemError PartFile::SeekToEnd() {
    // As on POSIX with O_APPEND: a resumed transfer adds to what is there.
    if (!held_->calls.SetFilePointerEx(held_->file, LARGE_INTEGER{}, FILE_END)) {
        return LastError();
    }
    return 0;
}

SystemError PartFile::Write(const char* data, std::size_t size, std::size_t& done) {
    const Held& h = *held_;
    done = 0;
    if (h.file == INVALID_HANDLE_VALUE) {
        return ERROR_INVALID_HANDLE;
    }
    constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
    while (size > 0) {
        ::DWORD written = 0;
        const auto piece = static_cast<::DWORD>(std::min(size, kMostAtOnce));
        if (!h.calls.WriteFile(h.file, data, piece, &written)) {
            return LastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;  // a file that takes nothing would keep us here for ever
        }
        data += written;
        size -= written;
        done += written;
    }
    return 0;
}

void PartFile::StartWriteback() {
    // The system writes back on its own; the flush before the rename waits for the rest.
}

SystemError PartFile::Flush() {
    return held_->calls.FlushFileBuffers(held_->file) ? 0 : LastError();
}

SystemError PartFile::Rename(const std::string& to, bool replace, bool& nameLost) {
    Held& h = *held_;
    // The handle shares no deleting or renaming: the name cannot be lost meanwhile.
    nameLost = false;
    const std::wstring target = h.PathOf(to);
    if (!RenameHeld(h.calls, h.file, target, replace)) {
        const SystemError error = LastError();
        if (!NotByHandle(error)) {
            return error;
        }
        // A system without the rename by handle: the name is given by path once the handle has
        // let go, which leaves a moment in which another program could take the file.
        const std::wstring part = h.PathOf(h.name);
        h.calls.CloseHandle(h.file);
        h.file = INVALID_HANDLE_VALUE;
        if (!h.calls.MoveFileExW(
                part.c_str(), target.c_str(),
                MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0))) {
            return LastError();
        }
    }
    return 0;
}

SystemError PartFile::Settle() {
    if (held_->file == INVALID_HANDLE_VALUE) {
        return 0;  // let go already, for a rename by path
    }
    // The hold goes only now, with the file under its final name.
    return Close();
}

void PartFile::Unlink() {
    // Deleted through the handle while still held, so that no other transfer takes it up in
    // between; the system removes it as the handle closes.
    FILE_DISPOSITION_INFO remove{TRUE};
    held_->marked = held_->calls.SetFileInformationByHandle(held_->file, FileDispositionInfo,
                                                            &remove, sizeof remove);
    held_->unlinked = true;
}

SystemError PartFile::Close() {
    Held& h = *held_;
    const ::HANDLE file = h.file;
    h.file = INVALID_HANDLE_VALUE;
    const SystemError error = h.calls.CloseHandle(file) ? 0 : LastError();
    if (h.unlinked && !h.marked) {
        h.calls.DeleteFileW(h.PathOf(h.name).c_str());
    }
    h.unlinked = false;
    return error;
}

void PartFile::Abandon() {
    const ::HANDLE file = held_->file;
    held_->file = INVALID_HANDLE_VALUE;
    held_->Abandon(file, held_->created);
}

PartFile::Beside PartFile::ReadBeside(const std::string& name, std::size_t most,
                                      std::string& text) const {
    const Held& h = *held_;
    text.clear();
    const ::HANDLE file =
        h.calls.CreateFileW(h.PathOf(name).c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        return IsAbsent(LastError()) ? Beside::kAbsent : Beside::kBad;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool own =
        h.calls.GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
        info.nFileSizeHigh == 0 && info.nFileSizeLow <= most && IsUsersOwn(file, info);
    if (own) {
        text.resize(most + 1);
        ::DWORD got = 0;
        own = h.calls.ReadFile(file, text.data(), static_cast<::DWORD>(text.size()), &got);
        text.resize(own ? got : 0);
    }
    h.calls.CloseHandle(file);
    return own ? Beside::kRead : Beside::kBad;
}

SystemError PartFile::WriteBeside(const std::string& name, const std::string& text) {
    const Held& h = *held_;
    const std::wstring path = h.PathOf(name);
    const std::wstring fresh = path + L".new";
    if (!h.calls.DeleteFileW(fresh.c_str()) && !IsAbsent(LastError())) {
        return LastError();
    }
    const ::HANDLE handle =
        h.calls.CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    ::DWORD written = 0;
    const bool wrote =
        h.calls.WriteFile(handle, text.data(), static_cast<::DWORD>(text.size()), &written) &&
        written == text.size();
    const SystemError error = wrote ? 0 : LastError();
    h.calls.CloseHandle(handle);
    if (!wrote || !h.calls.MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const SystemError failure = error != 0 ? error : LastError();
        h.calls.DeleteFileW(fresh.c_str());
        return failure;
    }
    return 0;
}

void PartFile::RemoveBeside(const std::string& name) {
    held_->calls.DeleteFileW(held_->PathOf(name).c_str());
}

}  // namespace platform
