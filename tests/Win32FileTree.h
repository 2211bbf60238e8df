// A folder's contents on Windows, for tests that check what a file call left behind: every entry
// by name (links as links, never followed), files by their bytes. UTF-8 names, wide at the API.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32Types.h"

namespace zintra::testing {

inline std::wstring W(const std::string& utf8) {
    return platform::win32::Utf8ToWstring(utf8);
}

// A new, empty folder of the test's own in the temporary folder, named after stem and the
// process; empty when none could be made.
inline std::string MakeScratchFolder(const std::string& stem) {
    wchar_t temp[MAX_PATH + 1];
    if (::GetTempPathW(MAX_PATH + 1, temp) == 0) {
        return {};
    }
    const std::string base = platform::win32::WstringToUtf8(temp);
    for (int i = 0; i < 1000; ++i) {
        const std::string candidate =
            base + stem + "-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(i);
        if (::CreateDirectoryW(W(candidate).c_str(), nullptr)) {
            return candidate;
        }
    }
    return {};
}

inline bool WriteBytesW(const std::string& path, const std::string& bytes) {
    const ::HANDLE file = ::CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::DWORD written = 0;
    const bool ok =
        bytes.empty() ||
        (::WriteFile(file, bytes.data(), static_cast<::DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size());
    ::CloseHandle(file);
    return ok;
}

// The bytes of a file (through a link, as any reader would); nothing when it cannot be read.
inline std::optional<std::string> ReadBytesW(const std::string& path) {
    const ::HANDLE file = ::CreateFileW(W(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    ::DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    ::CloseHandle(file);
    return bytes;
}

// The entry itself: a link is not followed.
inline ::DWORD AttributesOf(const std::string& path) {
    return ::GetFileAttributesW(W(path).c_str());
}

inline bool IsLink(::DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The names in a folder, sorted, hidden ones included.
inline std::vector<std::string> ListW(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const ::HANDLE search = ::FindFirstFileW(W(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(platform::win32::WstringToUtf8(name));
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Everything under a folder: "dir", "link" or "file: BYTES" by path from it. Links to folders are
// not entered.
inline std::map<std::string, std::string> SnapshotW(const std::string& folder,
                                                    const std::string& prefix = "") {
    std::map<std::string, std::string> tree;
    for (const std::string& name : ListW(folder)) {
        const std::string path = folder + "\\" + name;
        const std::string key = prefix + name;
        const ::DWORD attributes = AttributesOf(path);
        if (IsLink(attributes)) {
            tree[key] = "link";
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            tree[key] = "dir";
            for (const auto& [below, what] : SnapshotW(path, key + "\\")) {
                tree[below] = what;
            }
        } else {
            tree[key] = "file: " + ReadBytesW(path).value_or("<unreadable>");
        }
    }
    return tree;
}

// Removes a folder and everything in it; links are removed, never entered.
inline void RemoveTreeW(const std::string& folder) {
    for (const std::string& name : ListW(folder)) {
        const std::string path = folder + "\\" + name;
        const ::DWORD attributes = AttributesOf(path);
        ::SetFileAttributesW(W(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (!IsLink(attributes)) {
                RemoveTreeW(path);
            }
            if (!::RemoveDirectoryW(W(path).c_str())) {
                ::DeleteFileW(W(path).c_str());
            }
        } else {
            ::DeleteFileW(W(path).c_str());
        }
    }
    ::RemoveDirectoryW(W(folder).c_str());
}

}  // namespace zintra::testing
