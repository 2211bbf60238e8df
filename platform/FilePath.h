// Paths between the program's strings and std::filesystem. The program holds a path as the file
// system's own bytes on POSIX and as UTF-8 on Windows (the system's UTF-16 converted); a narrow
// string handed to std::filesystem on Windows is read in the ANSI code page instead, which loses
// every Hangul folder name, so paths cross over through these two.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

inline std::filesystem::path FilePath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    return std::filesystem::path(path);
#endif
}

inline std::string PathText(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

}  // namespace platform
