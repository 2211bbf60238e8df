// The program's settings in the registry: HKEY_CURRENT_USER\Software\COMPANY\APPLICATION\SECTION,
// one string value per entry.
#include "platform/SettingsStore.h"

#include <string>

#include "platform/win32/Win32Types.h"

namespace platform {

namespace {

std::wstring KeyPath(const CString& company, const CString& application, const CString& section) {
    return L"Software\\" + win32::ToWstring(company) + L"\\" + win32::ToWstring(application) +
           L"\\" + win32::ToWstring(section);
}

}  // namespace

CSettingsStore::CSettingsStore(const CString& company, const CString& application)
    : company_(company), application_(application) {}

CString CSettingsStore::GetProfileString(const CString& section, const CString& entry,
                                         const CString& defaultValue) const {
    const std::wstring key = KeyPath(company_, application_, section);
    ::DWORD size = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), win32::Wide(entry), RRF_RT_REG_SZ, nullptr,
                       nullptr, &size) != ERROR_SUCCESS ||
        size < sizeof(wchar_t)) {
        return defaultValue;
    }
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), win32::Wide(entry), RRF_RT_REG_SZ, nullptr,
                       value.data(), &size) != ERROR_SUCCESS) {
        return defaultValue;
    }
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') {
        value.pop_back();
    }
    return win32::FromWide(value.c_str(), value.size());
}

BOOL CSettingsStore::WriteProfileString(const CString& section, const CString& entry,
                                        const CString& value) {
    const std::wstring key = KeyPath(company_, application_, section);
    ::HKEY opened = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &opened, nullptr) != ERROR_SUCCESS) {
        return FALSE;
    }
    const auto bytes = static_cast<::DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS written =
        ::RegSetValueExW(opened, win32::Wide(entry), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(win32::Wide(value)), bytes);
    ::RegCloseKey(opened);
    return written == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace platform
