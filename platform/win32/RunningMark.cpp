#include "platform/RunningMark.h"

#include <string>

#include "platform/win32/Win32Types.h"

#include <sddl.h>

namespace platform {

namespace {

// Any user may open the all-sessions mutex to see it or wait on it: a second user's copy then
// shares the first one's, and keeps it alive when the first copy ends. Only the system and
// administrators may do more with it. The creator asks for no more than SYNCHRONIZE either.
constexpr wchar_t kEveryoneMaySee[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)";

void Hold(const std::wstring& name, ::SECURITY_ATTRIBUTES* attributes) {
    // The handle is never closed: the system closes it when the process ends, crash or not. A
    // name held by something that is not a mutex, or refused, leaves the other name to tell.
    ::CreateMutexExW(attributes, name.c_str(), 0, SYNCHRONIZE);
}

}  // namespace

void MarkRunning(std::string_view name) {
    const std::wstring running = win32::Utf8ToWstring(name) + L"-running";
    Hold(L"Local\\" + running, nullptr);

    ::PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(kEveryoneMaySee, SDDL_REVISION_1,
                                                               &descriptor, nullptr) == FALSE) {
        descriptor = nullptr;
    }
    ::SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = descriptor;
    Hold(L"Global\\" + running, descriptor != nullptr ? &attributes : nullptr);
    if (descriptor != nullptr) {
        ::LocalFree(descriptor);
    }
}

}  // namespace platform
