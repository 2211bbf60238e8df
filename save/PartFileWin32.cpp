// The part file over Windows: a handle held without write or delete sharing is the lock, and the
// kept data lives in alternate data streams of the file itself, so it goes where the file goes.
// Windows has no calls relative to an open directory: names are reached below the folder's full
// path, which the system gives for the directory's handle.
#include "save/PartFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/FileCalls.h"
#include "save/PartRecordFile.h"

namespace zintra {

namespace {

using platform::SystemError;
using platform::win32::Utf8ToWstring;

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
// beside NAME), nothing is kept and the recording is saved all the same.
bool KeepsStreams(platform::FileCalls& calls, ::HANDLE file) {
    ::DWORD flags = 0;
    return calls.GetVolumeInformationByHandleW(file, &flags) && (flags & FILE_NAMED_STREAMS) != 0;
}

// The whole text of a stream: 0, or the error code (ERROR_FILE_NOT_FOUND when it has none).
SystemError ReadStream(platform::FileCalls& calls, const std::wstring& path, std::string& text) {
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
bool RenameHeld(platform::FileCalls& calls, ::HANDLE file, const std::wstring& to, bool replace) {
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

NameInUse LookAtName(platform::FileCalls& calls, platform::NativeHandle directory,
                     const std::string& name, const std::string& origin) {
    NameInUse use;
    std::wstring folder;
    if (const SystemError error = platform::FolderPathOf(calls, directory, folder); error != 0) {
        use.kind = NameInUse::kError;
        use.error = error;
        return use;
    }
    const std::wstring path = folder + Utf8ToWstring(name);
    // The entry itself: a link is not followed.
    const ::DWORD attributes = calls.GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        use.error = LastError();
        use.kind = IsAbsent(use.error) ? NameInUse::kFree : NameInUse::kError;
        return use;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        use.kind = NameInUse::kLink;
        return use;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        use.kind = NameInUse::kOther;
        return use;
    }
    use.kind = NameInUse::kFile;
    use.whose = NameInUse::kUnknownOrigin;
    // Opened only for its attributes, sharing everything, never through a link should the name
    // have changed since the look.
    const ::HANDLE file = calls.CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        return use;  // there all the same: unreadable to us, its origin unknown
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (calls.GetFileType(file) != FILE_TYPE_DISK ||
        !calls.GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        use.kind = NameInUse::kOther;
    } else if (KeepsStreams(calls, file)) {
        std::string mark;
        const SystemError error = ReadStream(calls, StreamPath(path, kOriginStream), mark);
        use.origin = LineValue(mark, "HostUrl");
        if (error != 0) {
            use.whose = IsAbsent(error) ? NameInUse::kNoOrigin : NameInUse::kUnknownOrigin;
        } else if (use.origin.empty()) {
            use.whose = NameInUse::kNoOrigin;
        } else {
            use.whose = use.origin == origin ? NameInUse::kThisOrigin : NameInUse::kOtherOrigin;
        }
    }
    calls.CloseHandle(file);
    return use;
}

PartFile::PartFile(platform::FileCalls& calls, std::int64_t writebackStep)
    : calls_(calls), writebackStep_(writebackStep) {}

PartFile::~PartFile() {
    if (file_ != INVALID_HANDLE_VALUE) {
        calls_.CloseHandle(file_);
    }
}

PartFile::Opened PartFile::Failed(SystemError error) {
    error_ = error;
    return Opened::kFailed;
}

bool PartFile::Fail(SystemError error) {
    error_ = error;
    return false;
}

void PartFile::Abandon(platform::NativeHandle file, bool created) {
    // Only a file this open made goes: one that was there holds an earlier run's bytes. Nobody
    // else can have opened it for writing meanwhile, as the handle shares no writing.
    const ::DWORD error = ::GetLastError();
    if (created) {
        FILE_DISPOSITION_INFO remove{TRUE};
        calls_.SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    }
    calls_.CloseHandle(file);
    ::SetLastError(error);
}

PartFile::Opened PartFile::Open(platform::NativeHandle directory, const std::string& path,
                                const std::string& name, const std::string& origin, bool fresh) {
    directory_ = directory;
    name_ = name;
    path_ = path;
    error_ = 0;
    if (directory == INVALID_HANDLE_VALUE) {
        return Failed(ERROR_INVALID_HANDLE);
    }
    if (const SystemError error = platform::FolderPathOf(calls_, directory, folder_); error != 0) {
        return Failed(error);
    }
    const std::wstring part = folder_ + Utf8ToWstring(name + ".part");
    // Shared for reading only: no other transfer (nor any program) can write it, delete it or
    // rename it while this handle holds it, so that, unlike on POSIX, the name is sure to stay
    // the file's until this handle lets go, and needs no checking after the open. The link
    // itself, never what it points to, should the name be one.
    const ::HANDLE file = calls_.CreateFileW(
        part.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, FILE_SHARE_READ,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        const SystemError error = LastError();
        if (error == ERROR_SHARING_VIOLATION) {
            error_ = error;
            return Opened::kBusy;
        }
        // A folder under the name refuses to be opened as a file.
        const ::DWORD there = calls_.GetFileAttributesW(part.c_str());
        if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (there & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            return Opened::kNotAFile;
        }
        return Failed(error);
    }
    const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!calls_.GetFileInformationByHandle(file, &info)) {
        const SystemError error = LastError();
        Abandon(file, created);
        return Failed(error);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        calls_.CloseHandle(file);
        return Failed(kStoppedOnLink);
    }
    // FILE_TYPE_UNKNOWN is a failure only with an error code beside it.
    ::SetLastError(NO_ERROR);
    const ::DWORD type = calls_.GetFileType(file);
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        const SystemError error = LastError();
        Abandon(file, created);
        return Failed(error);
    }
    if (type != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        calls_.CloseHandle(file);
        return Opened::kNotAFile;
    }
    // Another user's file, or one reachable under another name too, is never written: not even
    // emptied, which would empty it there too.
    if (!created && !IsUsersOwn(file, info)) {
        calls_.CloseHandle(file);
        return Opened::kNotOurs;
    }
    file_ = file;
    streams_ = KeepsStreams(calls_, file_);
    besideFile_ = !streams_;
    nameLost_ = false;
    // Whose bytes these are must be known before they are added to: a failure to read what was
    // kept is not taken for its absence.
    NameInUse::Whose whose = NameInUse::kNoOrigin;
    bool clean = true;
    PartRecord kept;
    // A record beside an empty part is an older one's, left when that part went: stale.
    const bool empty = info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
    if (besideFile_) {
        switch (empty ? RecordRead::kAbsent : ReadRecordBeside(calls_, RecordPath(), kept)) {
            case RecordRead::kAbsent:
                break;
            case RecordRead::kBad:
                clean = false;
                break;
            case RecordRead::kRead:
                whose = kept.originDigest == OriginDigest(origin) ? NameInUse::kThisOrigin
                                                                  : NameInUse::kOtherOrigin;
                break;
        }
    } else {
        SystemError readError = 0;
        const std::string mark = ReadKept(kOriginStream, &readError);
        if (readError != 0 && !IsAbsent(readError)) {
            file_ = INVALID_HANDLE_VALUE;
            Abandon(file, created);
            return Failed(readError);
        }
        const std::string url = LineValue(mark, "HostUrl");
        if (!url.empty()) {
            whose = url == origin ? NameInUse::kThisOrigin : NameInUse::kOtherOrigin;
        }
        const std::string text = ReadKept(kKeptStream, &readError);
        if (readError != 0 && !IsAbsent(readError)) {
            file_ = INVALID_HANDLE_VALUE;
            Abandon(file, created);
            return Failed(readError);
        }
        kept.validator = LineValue(text, "validator");
        const std::string total = LineValue(text, "total");
        clean = kept.validator.empty() || IsCleanValue(kept.validator);
        if (!total.empty()) {
            const std::optional<std::int64_t> parsed = ParseTotal(total);
            clean = clean && parsed.has_value();
            kept.total = parsed.value_or(-1);
        }
    }
    unflushed_ = 0;
    if (whose == NameInUse::kOtherOrigin) {
        file_ = INVALID_HANDLE_VALUE;
        calls_.CloseHandle(file);
        return Opened::kOtherOrigin;
    }
    origin_ = origin;
    validator_.clear();
    total_ = -1;
    // Kept data that does not parse cleanly is nobody's word: the bytes beside it are no start
    // either.
    if ((fresh || !clean) && !Truncate()) {
        const SystemError error = error_;
        file_ = INVALID_HANDLE_VALUE;
        calls_.CloseHandle(file);
        return Failed(error);
    }
    if (!fresh && clean) {
        validator_ = kept.validator;
        total_ = kept.total;
    }
    // Written at the end, as on POSIX with O_APPEND: a resumed transfer adds to what is there.
    if (!calls_.SetFilePointerEx(file_, LARGE_INTEGER{}, FILE_END)) {
        const SystemError error = LastError();
        file_ = INVALID_HANDLE_VALUE;
        Abandon(file, created);
        return Failed(error);
    }
    // Where it came from is kept before a byte is added: a later run that cannot tell would take
    // another recording's bytes for these.
    if (!(besideFile_ ? WriteRecord()
                      : WriteKept(kOriginStream, OriginMark(origin)) && Keep(validator_, total_))) {
        const SystemError error = error_ != 0 ? error_ : LastError();
        file_ = INVALID_HANDLE_VALUE;
        Abandon(file, created);
        return Failed(error);
    }
    return Opened::kOpened;
}

std::wstring PartFile::RecordPath() const {
    return folder_ + Utf8ToWstring(name_ + ".part" + kRecordSuffix);
}

bool PartFile::WriteRecord() {
    const SystemError error =
        WriteRecordBeside(calls_, RecordPath(), {OriginDigest(origin_), validator_, total_});
    return error == 0 || Fail(error);
}

void PartFile::RemoveRecord() {
    if (besideFile_) {
        RemoveRecordBeside(calls_, RecordPath());
    }
}

std::string PartFile::ReadKept(const char* stream, SystemError* error) const {
    std::string text;
    SystemError result = ERROR_FILE_NOT_FOUND;
    if (streams_ && file_ != INVALID_HANDLE_VALUE) {
        result =
            ReadStream(calls_, StreamPath(folder_ + Utf8ToWstring(name_ + ".part"), stream), text);
    }
    if (error != nullptr) {
        *error = result;
    }
    return text;
}

bool PartFile::WriteKept(const char* stream, const std::string& text) {
    if (!streams_ || file_ == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::wstring path = StreamPath(folder_ + Utf8ToWstring(name_ + ".part"), stream);
    const ::HANDLE handle = calls_.CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::DWORD written = 0;
    const bool ok =
        calls_.WriteFile(handle, text.data(), static_cast<::DWORD>(text.size()), &written) &&
        written == text.size();
    calls_.CloseHandle(handle);
    return ok;
}

void PartFile::RemoveKept(const char* stream) {
    if (!streams_ || file_ == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::wstring path = StreamPath(folder_ + Utf8ToWstring(name_ + ".part"), stream);
    if (!calls_.DeleteFileW(path.c_str()) && !IsAbsent(LastError())) {
        // A stream that cannot go is emptied: an empty one keeps nothing.
        const ::HANDLE handle = calls_.CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                   TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL);
        if (handle != INVALID_HANDLE_VALUE) {
            calls_.CloseHandle(handle);
        }
    }
}

KeptPart PartFile::Kept() const {
    KeptPart kept;
    kept.size = std::max<std::int64_t>(Size(), 0);
    kept.validator = validator_;
    kept.total = total_;
    return kept;
}

bool PartFile::Keep(const std::string& validator, std::int64_t total) {
    if (file_ == INVALID_HANDLE_VALUE) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    // A validator that could not be sent back as it is (a line break in it would also end the
    // kept line) is not kept.
    validator_ = IsCleanValue(validator) ? validator : std::string();
    total_ = total;
    if (besideFile_) {
        return WriteRecord();
    }
    if (validator_.empty() && total_ < 0) {
        RemoveKept(kKeptStream);
        return true;
    }
    std::string text;
    if (!validator_.empty()) {
        text += "validator=" + validator_ + "\r\n";
    }
    if (total_ >= 0) {
        text += "total=" + std::to_string(total_) + "\r\n";
    }
    return WriteKept(kKeptStream, text) || Fail(LastError());
}

std::int64_t PartFile::Size() const {
    LARGE_INTEGER size{};
    if (file_ == INVALID_HANDLE_VALUE || !calls_.GetFileSizeEx(file_, &size)) {
        return -1;
    }
    return size.QuadPart;
}

std::int64_t PartFile::FreeSpace() const {
    ULARGE_INTEGER available{};
    if (file_ == INVALID_HANDLE_VALUE || !calls_.GetDiskFreeSpaceExW(folder_.c_str(), &available)) {
        return -1;
    }
    if (available.QuadPart == 0) {
        // A volume that counts no space at all says nothing of it: unknown, not full.
        ULARGE_INTEGER free{};
        ULARGE_INTEGER total{};
        if (::GetDiskFreeSpaceExW(folder_.c_str(), &free, &total, nullptr) && total.QuadPart == 0) {
            return -1;
        }
    }
    constexpr auto kMost = static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min<ULONGLONG>(available.QuadPart, kMost));
}

bool PartFile::Truncate() {
    if (file_ == INVALID_HANDLE_VALUE) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (!calls_.SetFilePointerEx(file_, LARGE_INTEGER{}, FILE_BEGIN) ||
        !calls_.SetEndOfFile(file_)) {
        return Fail(LastError());
    }
    return true;
}

bool PartFile::Write(const char* data, std::size_t size) {
    if (file_ == INVALID_HANDLE_VALUE) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
    while (size > 0) {
        ::DWORD written = 0;
        const auto piece = static_cast<::DWORD>(std::min(size, kMostAtOnce));
        if (!calls_.WriteFile(file_, data, piece, &written)) {
            return Fail(LastError());
        }
        if (written == 0) {
            return Fail(
                ERROR_WRITE_FAULT);  // a file that takes nothing would keep us here for ever
        }
        data += written;
        size -= written;
    }
    // The system writes back on its own; the flush before the rename waits for the rest.
    return true;
}

bool PartFile::MoveTo(std::int64_t size, bool replace) {
    if (file_ == INVALID_HANDLE_VALUE) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    LARGE_INTEGER held{};
    if (!calls_.GetFileSizeEx(file_, &held)) {
        return Fail(LastError());
    }
    // Only the bytes that were counted in: a file that is shorter or longer never gets the name.
    if (held.QuadPart != size) {
        return Fail(ERROR_INVALID_DATA);
    }
    // On the disk before it has its name: a crash never leaves a short file under it.
    if (!calls_.FlushFileBuffers(file_)) {
        return Fail(LastError());
    }
    // What a later run needed goes; where it came from stays with the recording, as a browser's
    // mark does.
    RemoveKept(kKeptStream);
    const std::wstring target = folder_ + Utf8ToWstring(name_);
    if (!RenameHeld(calls_, file_, target, replace)) {
        const SystemError error = LastError();
        if (!NotByHandle(error)) {
            return Fail(error);
        }
        // A system without the rename by handle: the name is given by path once the handle has
        // let go, which leaves a moment in which another program could take the file.
        const std::wstring part = folder_ + Utf8ToWstring(name_ + ".part");
        calls_.CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        if (!calls_.MoveFileExW(
                part.c_str(), target.c_str(),
                MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0))) {
            return Fail(LastError());
        }
        RemoveRecord();
        return true;
    }
    RemoveRecord();
    // The hold goes only now, with the file under its final name.
    const ::HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!calls_.CloseHandle(file)) {
        error_ = LastError();
    }
    return true;
}

void PartFile::Close() {
    if (file_ == INVALID_HANDLE_VALUE) {
        return;
    }
    if (Size() == 0) {
        Remove();
        return;
    }
    const ::HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!calls_.CloseHandle(file) && error_ == 0) {
        error_ = LastError();
    }
}

void PartFile::Remove() {
    if (file_ == INVALID_HANDLE_VALUE) {
        return;
    }
    // Deleted through the handle while still held, so that no other transfer takes it up in
    // between; the system removes it as the handle closes.
    FILE_DISPOSITION_INFO remove{TRUE};
    const bool marked =
        calls_.SetFileInformationByHandle(file_, FileDispositionInfo, &remove, sizeof remove);
    calls_.CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!marked) {
        calls_.DeleteFileW((folder_ + Utf8ToWstring(name_ + ".part")).c_str());
    }
    RemoveRecord();
}

}  // namespace zintra
