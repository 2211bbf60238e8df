#include "platform/StandardStreams.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/win32/Win32Types.h"

#include "platform/win32/WindowsApi.h"

namespace platform {

namespace {

using win32::Utf8ToWstring;
using win32::WstringToUtf8;

enum class Kind {
    None,     // nowhere: a GUI program started from the desktop
    Console,  // text, as UTF-16
    Bytes,    // a file, a pipe or the null device
};

bool IsConsole(HANDLE handle) {
    ::DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

Kind KindOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return Kind::None;
    }
    if (IsConsole(handle)) {
        return Kind::Console;
    }
    ::SetLastError(NO_ERROR);
    if (::GetFileType(handle) == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        return Kind::None;  // a stale value, not a handle of this process
    }
    return Kind::Bytes;
}

// The console of the program that started this one, for the streams that are neither a file nor
// a pipe: a GUI program gets no console of its own, and opening one would flash a window. Asked
// once; its handles stay open to the end.
struct ParentConsole {
    HANDLE input = nullptr;
    HANDLE output = nullptr;
};

const ParentConsole& TheParentConsole() {
    static ParentConsole console;
    static std::once_flag once;
    std::call_once(once, [] {
        // Fails with ERROR_ACCESS_DENIED when the process has a console already: use that one.
        if (::AttachConsole(ATTACH_PARENT_PROCESS) == 0 &&
            ::GetLastError() != ERROR_ACCESS_DENIED) {
            return;
        }
        const auto open = [](const wchar_t* name) {
            const HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr);
            return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
        };
        console.input = open(L"CONIN$");
        console.output = open(L"CONOUT$");
    });
    return console;
}

struct Target {
    HANDLE handle = nullptr;
    Kind kind = Kind::None;
};

// Where a standard stream goes now: the handle the process was given when it is a file, a pipe
// or a console, else the parent's console, else nowhere.
Target StandardTarget(::DWORD which) {
    const HANDLE given = ::GetStdHandle(which);
    if (const Kind kind = KindOf(given); kind != Kind::None) {
        return {given, kind};
    }
    const ParentConsole& console = TheParentConsole();
    const HANDLE handle = which == STD_INPUT_HANDLE ? console.input : console.output;
    return {handle, handle != nullptr ? Kind::Console : Kind::None};
}

int ErrnoOf(::DWORD error) {
    switch (error) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        default:
            return EIO;
    }
}

int WriteBytes(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<::DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        ::DWORD written = 0;
        if (::WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0) {
            return ErrnoOf(::GetLastError());
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

int WriteConsoleText(HANDLE handle, std::string_view bytes) {
    const std::wstring text = Utf8ToWstring(bytes);
    std::wstring_view left = text;
    while (!left.empty()) {
        // Consoles take a limited amount at a time.
        const auto chunk = static_cast<::DWORD>(std::min<std::size_t>(left.size(), 8192));
        ::DWORD written = 0;
        if (::WriteConsoleW(handle, left.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return ErrnoOf(::GetLastError());
        }
        left.remove_prefix(written);
    }
    return 0;
}

int WriteCrt(std::FILE* stream, std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
        std::fflush(stream) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

// Text typed into the console, read as UTF-16 and handed on as UTF-8, in as many reads as the
// caller's buffer needs. A high surrogate at the end of one read waits for its other half.
struct ConsoleInput {
    std::mutex mutex;
    std::string pending;
    std::wstring heldHalf;
    bool ended = false;
};

ConsoleInput& TheConsoleInput() {
    static ConsoleInput input;
    return input;
}

std::ptrdiff_t ReadConsoleText(HANDLE handle, char* buffer, std::size_t size) {
    ConsoleInput& input = TheConsoleInput();
    const std::lock_guard lock(input.mutex);
    while (input.pending.empty() && !input.ended) {
        wchar_t wide[4096];
        ::DWORD got = 0;
        if (::ReadConsoleW(handle, wide, static_cast<::DWORD>(std::size(wide)), &got, nullptr) ==
            0) {
            errno = ErrnoOf(::GetLastError());
            return -1;
        }
        std::wstring text = input.heldHalf + std::wstring(wide, got);
        input.heldHalf.clear();
        // Ctrl+Z at the start of a line ends console input, as it does for the system's own tools.
        if (got == 0 || text.starts_with(L'\x1A')) {
            input.ended = true;
            break;
        }
        if (const wchar_t last = text.back(); last >= 0xD800 && last <= 0xDBFF) {
            input.heldHalf = last;
            text.pop_back();
        }
        input.pending = WstringToUtf8(text);
    }
    const std::size_t count = std::min(size, input.pending.size());
    std::copy_n(input.pending.data(), count, buffer);
    input.pending.erase(0, count);
    return static_cast<std::ptrdiff_t>(count);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(WstringToUtf8(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

int WriteStream(std::FILE* stream, std::string_view bytes) {
    if (stream != stdout && stream != stderr) {
        return WriteCrt(stream, bytes);
    }
    // Whatever the C library holds goes first; from here the bytes bypass its text mode, which
    // would turn each line end into two bytes.
    std::fflush(stream);
    const Target target = StandardTarget(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    switch (target.kind) {
        case Kind::None:
            return 0;
        case Kind::Console:
            return WriteConsoleText(target.handle, bytes);
        case Kind::Bytes:
            return WriteBytes(target.handle, bytes);
    }
    return 0;
}

bool IsLiveTerminal(std::FILE* stream) {
    if (stream != stdout && stream != stderr) {
        return false;
    }
    const Target target = StandardTarget(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (target.kind != Kind::Console) {
        return false;
    }
    // Consoles take cursor movements only with virtual-terminal processing on; one that cannot
    // have it gets the plain lines of a log.
    ::DWORD mode = 0;
    if (::GetConsoleMode(target.handle, &mode) == 0) {
        return false;
    }
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(target.handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int TerminalColumns(std::FILE* stream) {
    if (stream == stdout || stream == stderr) {
        const Target target =
            StandardTarget(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        ::CONSOLE_SCREEN_BUFFER_INFO info{};
        if (target.kind == Kind::Console &&
            ::GetConsoleScreenBufferInfo(target.handle, &info) != 0) {
            const int columns = info.srWindow.Right - info.srWindow.Left + 1;
            if (columns > 0) {
                return columns;
            }
        }
    }
    const char* columns = std::getenv("COLUMNS");
    const int value = columns != nullptr ? std::atoi(columns) : 0;
    return value > 0 ? value : 80;
}

std::FILE* OpenInputFile(const std::string& path) {
    return ::_wfopen(Utf8ToWstring(path).c_str(), L"rb");
}

std::ptrdiff_t ReadStream(std::FILE* stream, char* buffer, std::size_t size) {
    const auto most = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
    if (stream != stdin) {
        return ::_read(::_fileno(stream), buffer, most);
    }
    const Target target = StandardTarget(STD_INPUT_HANDLE);
    switch (target.kind) {
        case Kind::None:
            return 0;
        case Kind::Console:
            return ReadConsoleText(target.handle, buffer, size);
        case Kind::Bytes:
            break;
    }
    ::DWORD got = 0;
    if (::ReadFile(target.handle, buffer, most, &got, nullptr) == 0) {
        const ::DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
            return 0;  // the writer is gone: the end of the input
        }
        errno = ErrnoOf(error);
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

}  // namespace platform
