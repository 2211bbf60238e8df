#include "platform/win32/FileOwner.h"

#include <memory>
#include <vector>

// After the platform's headers, as the Windows API always comes.
#include <aclapi.h>

namespace platform::win32 {

namespace {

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

}  // namespace platform::win32
