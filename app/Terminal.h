// Everything the command line sends to a terminal passes here: one way of showing what a terminal
// would obey, one form of message line, and the one list of exit statuses that scripts rely on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "link/TextOps.h"
#include "ui/Catalogue.h"

namespace zintra {

// Every status the program can end with, the window's own included.
enum ExitStatus : int {
    kExitDone = 0,
    kExitNoWindow = 1,  // the window could not be opened: no display (the platform's start says so)
    kExitBadAddress = 2,
    kExitNotWritten = 3,
    kExitNotOpened = 4,
    kExitSaveFailed = 5,
    kExitUsage = 64,        // the usual status for a misused command line
    kExitNoInput = 66,      // the address file could not be read, as sysexits' EX_NOINPUT
    kExitOutputError = 74,  // standard output could not take what was asked for
};

struct ExitStatusMeaning {
    ExitStatus status;
    Word meaning;
};

// What each status means, in the words --help gives them; the man page's test reads it too.
inline constexpr ExitStatusMeaning kExitStatusTable[] = {
    {kExitDone, Word::kExitDone},
    {kExitNoWindow, Word::kExitNoWindow},
    {kExitBadAddress, Word::kExitBadAddress},
    {kExitNotWritten, Word::kExitNotWritten},
    {kExitNotOpened, Word::kExitNotOpened},
    {kExitSaveFailed, Word::kExitSaveFailed},
    {kExitUsage, Word::kExitUsage},
    {kExitNoInput, Word::kExitNoInput},
    {kExitOutputError, Word::kExitOutputError},
};

// Words wrapped to lines of at most width columns (as a terminal shows them: a wide character
// takes two), every line after the first indented; help
// texts are laid out for a terminal of 80 columns.
inline constexpr std::size_t kHelpColumns = 79;
std::string WrapWords(std::string_view text, std::size_t indent, std::size_t width);

// The heading ("Exit status:") and one line (or more, wrapped to 79 columns) per status of the
// table.
std::string ExitStatusHelp();

// The text with nothing left in it that a terminal obeys, escaped as the window's messages are
// (EscapeText): printable UTF-8 on one line.
std::string EscapeForTerminal(const Text& text);

// An address (UTF-8) as --print writes it, ended by a line end: spaces and what a terminal would
// obey (what EscapeForTerminal escapes) percent-encoded byte by byte, as in the page's link
// ("%20", "%1B", "%C2%9B", "%E2%80%AE", "%FF"), so that nothing in it can split the line, drive
// the terminal or turn the line around; everything else is the address's UTF-8 as it is.
std::string PrintedAddressLine(std::string_view address);

// "PROGRAM: MESSAGE", without a line end: the message's own line breaks become spaces, so that
// scripts read one line per message, and the program's name and the message are escaped.
std::string MessageLine(std::string_view program, std::string_view message);
std::string MessageLine(std::string_view program, const Text& message);

// The message line on standard error, ended and flushed.
void ShowError(std::string_view program, std::string_view message);
void ShowError(std::string_view program, const Text& message);

// Writes and flushes; gives 0, or the errno of the write that failed.
int WriteAll(std::FILE* stream, std::string_view bytes);

// Standard output is what a script reads; when it cannot take everything (a closed pipe, a full
// disk) the script learns so from the status: kExitDone, or kExitOutputError after a message.
int WriteOutput(std::string_view program, std::string_view bytes);

}  // namespace zintra
