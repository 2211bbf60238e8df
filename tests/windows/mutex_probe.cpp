// Whether a named mutex exists, as the installer asks it: exit status 0 if it does (opened, or
// there but refused), 1 if not, 2 on a wrong command line.
//   mutex_probe.exe NAME
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    ::HANDLE opened = ::OpenMutexW(SYNCHRONIZE, FALSE, argv[1]);
    if (opened != nullptr) {
        ::CloseHandle(opened);
        return 0;
    }
    return ::GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1;
}
