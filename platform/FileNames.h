// What this system's file systems make of a file's name: the rules a name must meet there, and
// whether two names that differ in case only are one file. The one place where the program picks
// the system's ways with names; the code above takes them as parameters.
#pragma once

#include <string>

namespace platform {

// Whose rules a file name must meet besides the common ones (no "/", no NUL).
enum class FileNameRules {
    kPosix,
    // Windows': reserved characters, trailing dots and device names are refused or dropped there.
    kWindows,
};

// How a folder's file system tells names apart: byte for byte, or with letters of either case
// taken as one (Windows: "Voice.mp3" and "voice.mp3" are one file there).
enum class NameCase { kExact, kFolded };

#ifdef _WIN32
inline constexpr FileNameRules kSystemFileNameRules = FileNameRules::kWindows;
inline constexpr NameCase kSystemNameCase = NameCase::kFolded;
#else
inline constexpr FileNameRules kSystemFileNameRules = FileNameRules::kPosix;
inline constexpr NameCase kSystemNameCase = NameCase::kExact;
#endif

// Letters in upper case, one UTF-16 unit for one, as the file system compares names: ordinal,
// with no regard to language (the system's own table on Windows, as NTFS has it).
std::u16string UpperCaseAsFileSystem(std::u16string text);

// The same from the C library's table (towupper): ASCII at least, and what is left where the
// system has no table of its own.
std::u16string UpperCaseByCLibrary(std::u16string text);

}  // namespace platform
