// The program's resource and command numbers.
#pragma once

namespace zintra {

// Holds compile-time integers only; inline lets the source files that include them share one
// definition, and IDM_ABOUTBOX alone is unsigned where the others are int.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_ZINTRA_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDB_TITLE = 136;
inline constexpr int IDB_CLOSE = 137;
inline constexpr int IDB_MINIMIZE = 140;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr int IDC_DOWNLOAD = 1000;
inline constexpr int IDC_ADDRESS = 1001;

}  // namespace zintra
