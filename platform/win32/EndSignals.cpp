#include "platform/EndSignals.h"

#include <atomic>

#include "platform/win32/WindowsApi.h"

namespace platform {

namespace {

// The thread that runs the program's message loops, the modal ones included.
std::atomic<::DWORD> g_loopThread{0};

// Runs on a thread of the system's own: the loops are ended by a message to theirs. A dialog's
// loop ends at WM_QUIT and posts it again, so every loop under it ends in turn.
BOOL WINAPI OnConsoleEvent(::DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            ::PostThreadMessageW(g_loopThread.load(), WM_QUIT, 0, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// Windows has no SIGTERM for a GUI program: a program that shares a console learns of Ctrl+C,
// Ctrl+Break and the console closing through the console's handler instead. The session's end
// reaches the windows themselves (WM_QUERYENDSESSION), where the window side handles it.
void EndOnTerminationSignals() {
    g_loopThread = ::GetCurrentThreadId();
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace platform
