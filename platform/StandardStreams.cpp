/*
 * Writes through stdio but reads from the bare descriptor, and asks the terminal, then the
 * environment, what it can show.
 */
#include "platform/StandardStreams.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

int WriteStream(std::FILE* stream, std::string_view bytes) {
    // Cleared first, so that a failure that sets no errno is reported as EIO and not as some older
    // error.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
        std::fflush(stream) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

std::FILE* OpenInputFile(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

std::ptrdiff_t ReadStream(std::FILE* stream, char* buffer, std::size_t size) {
    ssize_t got = 0;
    // A signal that interrupts the wait before any byte arrives only restarts the read.
    do {
        got = ::read(::fileno(stream), buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool IsLiveTerminal(std::FILE* stream) {
    const char* term = std::getenv("TERM");
    return ::isatty(::fileno(stream)) == 1 && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

int TerminalColumns(std::FILE* stream) {
    struct winsize size {};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    const char* columns = std::getenv("COLUMNS");
    // atoi gives 0 for text such as "abc", which ends at 80 just as an unset variable does.
    const int value = columns != nullptr ? std::atoi(columns) : 0;
    return value > 0 ? value : 80;
}

}  // namespace platform
