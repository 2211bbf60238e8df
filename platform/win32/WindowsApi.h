// The Windows API for the Win32 backend. Include it after every platform/ header of the file: the
// system's headers define TRUE, RGB, IDOK and the like as macros, which would rewrite the
// platform's own constants of those names, and they rename functions such as SetWindowText to
// their wide forms, which would rename the platform's members of those names in this file alone.
// The renaming macros that meet a platform name are taken back below; the backend calls the wide
// functions (SetWindowTextW, MessageBoxW, ...) by their own names.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#undef AppendMenu
#undef CreateDialog
#undef CreateWindow
#undef DialogBox
#undef DrawText
#undef FindResource
#undef GetClassName
#undef GetObject
#undef GetProfileString
#undef GetWindowText
#undef LoadBitmap
#undef LoadIcon
#undef LoadImage
#undef MessageBox
#undef PostMessage
#undef SendMessage
#undef SetWindowText
#undef TextOut
#undef WriteProfileString
