#include "platform/StandardStreams.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

int WriteStream(std::FILE* stream, std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
        std::fflush(stream) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

std::ptrdiff_t ReadStream(std::FILE* stream, char* buffer, std::size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(::fileno(stream), buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

}  // namespace platform
