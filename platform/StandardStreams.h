// The command line's standard streams as the system hands them over. On Windows a GUI program
// may have a console to share, a file or a pipe, or nothing; a console takes UTF-16, files and
// pipes take the program's UTF-8 bytes as they are. Elsewhere the streams are plain descriptors.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments as UTF-8, the program's own name first: argv as given on POSIX, the
// system's UTF-16 command line on Windows (argv there is in the ANSI code page and loses text).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Writes all of bytes (UTF-8) to the stream and flushes it; gives 0, or the errno of the failure.
// On Windows standard output and error reach a console as UTF-16, the same text, and a file or a
// pipe as these very bytes; with neither (started from the desktop) the bytes are dropped.
int WriteStream(std::FILE* stream, std::string_view bytes);

// Reads whatever has arrived on the stream, up to size bytes, waiting only when nothing has:
// the count, 0 at the end of the stream, or -1 with errno set. Goes past the stream's buffer to
// its descriptor, so nothing may have been read through the stream before. Text typed into a
// Windows console arrives as UTF-8.
std::ptrdiff_t ReadStream(std::FILE* stream, char* buffer, std::size_t size);

// Opens a file for ReadStream, its path in UTF-8 (the system's UTF-16 on Windows, so that any
// name can be opened); nullptr with errno set when it cannot be. std::fclose closes it.
std::FILE* OpenInputFile(const std::string& path);

// Whether the stream (standard output or error) is a terminal that takes cursor movements such as
// "\x1b[2A\r\x1b[J", so that lines can be redrawn in place: a terminal whose TERM is not "dumb", or
// a Windows console, whose handling of those sequences is turned on here (false where it cannot
// be).
bool IsLiveTerminal(std::FILE* stream);
// The width of that terminal in columns: its own, else $COLUMNS, else 80.
int TerminalColumns(std::FILE* stream);

}  // namespace platform
