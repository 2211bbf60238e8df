// The example's picture numbers: the program loads its images by them, and the Qt resource file
// takes its aliases from them (through CMake).
#pragma once

#define IDB_PLAIN 201
#define IDB_TIP 202
#define IDB_TOGGLE 203
#define IDB_TOGGLE_ON 204
#define IDB_DISABLED 205

// The push buttons the image buttons are bound to.
#define IDC_PLAIN 1001
#define IDC_TIP 1002
#define IDC_TOGGLE 1003
#define IDC_DISABLED 1004
