#include "save/PartRecordFile.h"

#include <memory>
#include <optional>
#include <vector>

// After the platform's headers, as the Windows API always comes.
#include <aclapi.h>

namespace zintra {

namespace {

using platform::SystemError;

SystemError LastError() {
    const ::DWORD error = ::GetLastError();
    return static_cast<SystemError>(error != 0 ? error : ERROR_GEN_FAILURE);
}

bool IsAbsent(SystemError error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The user's token's user and default owner (an elevated administrator's files are owned by
// the Administrators group): a file owned by either is the user's own.
bool IsOwnedByUser(::HANDLE file) {
    ::PSID owner = nullptr;
    ::PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    std::unique_ptr<void, decltype(&::LocalFree)> held(descriptor, &::LocalFree);
    if (owner == nullptr) {
        return true;  // a volume without owners (FAT): nobody else's either
    }
    ::HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    bool own = false;
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        ::DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size)) {
            continue;
        }
        const ::PSID sid = kind == TokenUser
                               ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                               : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        own = own || ::EqualSid(sid, owner);
    }
    ::CloseHandle(token);
    return own;
}

}  // namespace

bool IsUsersOwn(::HANDLE file, const BY_HANDLE_FILE_INFORMATION& info) {
    return info.nNumberOfLinks <= 1 && IsOwnedByUser(file);
}

namespace {

// The text of NAME.part.meta, read only when it is the user's own file of one link.
RecordRead ReadRecordText(platform::FileCalls& calls, const std::wstring& path, std::string& text) {
    text.clear();
    const ::HANDLE file =
        calls.CreateFileW(path.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) {
        return IsAbsent(LastError()) ? RecordRead::kAbsent : RecordRead::kBad;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool own =
        calls.GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
        info.nFileSizeHigh == 0 && info.nFileSizeLow <= kMaxRecordBytes && IsUsersOwn(file, info);
    if (own) {
        text.resize(kMaxRecordBytes + 1);
        ::DWORD got = 0;
        own = calls.ReadFile(file, text.data(), static_cast<::DWORD>(text.size()), &got);
        text.resize(own ? got : 0);
    }
    calls.CloseHandle(file);
    return own ? RecordRead::kRead : RecordRead::kBad;
}

// Whether what stands under the record's name is nothing or a record of ours (whole, or cut
// short), which may be replaced: anything else there is left alone.
bool MayReplaceRecord(platform::FileCalls& calls, const std::wstring& path) {
    std::string text;
    switch (ReadRecordText(calls, path, text)) {
        case RecordRead::kAbsent:
            return true;
        case RecordRead::kBad:
            return false;
        case RecordRead::kRead:
            break;
    }
    return MayBeRecord(text);
}

}  // namespace

RecordRead ReadRecordBeside(platform::FileCalls& calls, const std::wstring& path,
                            PartRecord& record) {
    std::string text;
    const RecordRead read = ReadRecordText(calls, path, text);
    if (read != RecordRead::kRead) {
        return read;
    }
    const std::optional<PartRecord> parsed = ParsePartRecord(text);
    if (!parsed) {
        return RecordRead::kBad;
    }
    record = *parsed;
    return RecordRead::kRead;
}

SystemError WriteRecordBeside(platform::FileCalls& calls, const std::wstring& path,
                              const PartRecord& record) {
    // Written whole under another name and moved over the old one, so that a crash leaves the
    // old record or the new, never a mix; a record cut short does not parse, and is then none.
    const std::wstring fresh = path + L".new";
    if (!MayReplaceRecord(calls, path)) {
        return ERROR_FILE_EXISTS;
    }
    if (!calls.DeleteFileW(fresh.c_str()) && !IsAbsent(LastError())) {
        return LastError();
    }
    const ::HANDLE handle = calls.CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    const std::string text = FormatPartRecord(record);
    ::DWORD written = 0;
    const bool wrote =
        calls.WriteFile(handle, text.data(), static_cast<::DWORD>(text.size()), &written) &&
        written == text.size();
    const SystemError error = wrote ? 0 : LastError();
    calls.CloseHandle(handle);
    if (!wrote || !calls.MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const SystemError failure = error != 0 ? error : LastError();
        calls.DeleteFileW(fresh.c_str());
        return failure;
    }
    return 0;
}

void RemoveRecordBeside(platform::FileCalls& calls, const std::wstring& path) {
    if (MayReplaceRecord(calls, path)) {
        calls.DeleteFileW(path.c_str());
    }
}

}  // namespace zintra
