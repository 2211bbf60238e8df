// A stock warning box of the system's own, with one OK button: the picture that zintra.exe's
// message boxes are held against, and, parked in a corner, the tests' barrier helper.
//
//   show_message_box.exe TITLE TEXT
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    return MessageBoxW(nullptr, argv[2], argv[1], MB_ICONWARNING | MB_OK) == IDOK ? 0 : 1;
}
