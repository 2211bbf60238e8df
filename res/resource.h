// The program's resource and command numbers: the one table that the program, the Windows
// resource script and the Qt resource file (through CMake) all take them from.
#pragma once

#define IDM_ABOUTBOX 0x0010
#define IDM_SAVERECORDING 0x0030
#define IDD_ABOUTBOX 100
#define IDD_ZINTRA_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_TITLE 136
#define IDB_CLOSE 137
#define IDB_MINIMIZE 140
#define IDC_DOWNLOAD 1000
#define IDC_ADDRESS 1001

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
