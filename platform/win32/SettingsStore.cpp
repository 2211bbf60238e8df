// The program's settings: in the registry, one string value per entry under
// HKEY_CURRENT_USER\Software\COMPANY\APPLICATION\SECTION; or, for a portable copy, in
// APPLICATION.ini beside the executable (section SECTION), when that file is there, and then
// nowhere else.
#include "platform/SettingsStore.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32Types.h"

namespace platform {

namespace {

std::wstring KeyPath(const CString& company, const CString& application, const CString& section) {
    return L"Software\\" + win32::ToWstring(company) + L"\\" + win32::ToWstring(application) +
           L"\\" + win32::ToWstring(section);
}

// The portable copy's file, if the copy has one. It is looked for at each use, as the registry
// key is: a user who deletes it has the registry back without starting the program again.
std::optional<std::wstring> PortableFile(const CString& application) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const ::DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<::DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.erase(path.find_last_of(L"\\/") + 1);  // npos + 1 is 0: no folder, the current one
    path += win32::ToWstring(application) + L".ini";
    const ::DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return path;
}

// What GetPrivateProfileStringW gives, whole: it cuts what does not fit and says so only by
// filling the buffer.
std::wstring ReadIni(const wchar_t* section, const wchar_t* entry, const std::wstring& file) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const ::DWORD got = ::GetPrivateProfileStringW(
            section, entry, L"", buffer.data(), static_cast<::DWORD>(buffer.size()), file.c_str());
        // A value that filled it is size - 1 long; a list of names, size - 2.
        if (got + 2 < buffer.size()) {
            return std::wstring(buffer.data(), got);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// An entry with an empty value is there; the system's call tells it from an absent one only in
// the list of the section's names, NUL after each.
bool IniHasEntry(const std::wstring& section, const std::wstring& entry, const std::wstring& file) {
    const std::wstring names = ReadIni(section.c_str(), nullptr, file);
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find(L'\0', at);
        const std::wstring name = names.substr(at, end - at);
        if (::CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), entry.c_str(),
                                   static_cast<int>(entry.size()), TRUE) == CSTR_EQUAL) {
            return true;
        }
        if (end == std::wstring::npos) {
            break;
        }
        at = end + 1;
    }
    return false;
}

// The system writes an INI file in the code page of the system unless the file starts with the
// UTF-16 mark, and a folder's name is not always in that code page: an empty file gets the mark
// before its first entry. (The file the portable copy ships with has it.)
bool MarkUnicodeIfEmpty(const std::wstring& file) {
    ::WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) == FALSE) {
        return false;
    }
    if (data.nFileSizeHigh != 0 || data.nFileSizeLow != 0) {
        return true;
    }
    ::HANDLE opened = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return false;
    }
    const unsigned char mark[] = {0xFF, 0xFE};
    ::DWORD written = 0;
    const bool ok = ::WriteFile(opened, mark, sizeof(mark), &written, nullptr) != FALSE &&
                    written == sizeof(mark);
    ::CloseHandle(opened);
    return ok;
}

}  // namespace

CSettingsStore::CSettingsStore(const CString& company, const CString& application)
    : company_(company), application_(application) {}

CString CSettingsStore::GetProfileString(const CString& section, const CString& entry,
                                         const CString& defaultValue) const {
    if (const std::optional<std::wstring> file = PortableFile(application_)) {
        const std::wstring name = win32::ToWstring(section);
        const std::wstring key = win32::ToWstring(entry);
        if (!IniHasEntry(name, key, *file)) {
            return defaultValue;
        }
        const std::wstring value = ReadIni(name.c_str(), key.c_str(), *file);
        return win32::FromWide(value.c_str(), value.size());
    }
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
    if (const std::optional<std::wstring> file = PortableFile(application_)) {
        if (!MarkUnicodeIfEmpty(*file)) {
            return FALSE;
        }
        return ::WritePrivateProfileStringW(win32::Wide(section), win32::Wide(entry),
                                            win32::Wide(value), file->c_str()) != FALSE
                   ? TRUE
                   : FALSE;
    }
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
