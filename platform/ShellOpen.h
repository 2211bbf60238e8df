// The desktop's "open" for a document: hands it to the user's default application and learns
// whether that worked.
#pragma once

#include <chrono>

#include <string>

namespace platform {

// How long the desktop's opener is given to say whether it could open the document. An opener
// that is still running then has handed the document on and stays with the application.
inline constexpr std::chrono::milliseconds kOpenerPatience{3000};

// True when the desktop opened the document: xdg-open ended with status 0 or was still running
// after the patience, or, in a sandboxed session, the desktop portal said yes; on Windows, the
// shell's "open" verb said it started the document's program. While it waits, the event loop
// paints and runs timers but takes no user input.
// The address is an encoded URL (a file:// one for a document on disk), as bytes.
bool ShellOpen(const std::string& url, std::chrono::milliseconds patience = kOpenerPatience);

// The same for the document at an absolute path, as the system names it (what the file layer
// gives: raw bytes on POSIX, UTF-8 on Windows). The desktop is given what it expects: a file://
// address on Linux, the full path itself to the Windows shell.
bool ShellOpenDocument(const std::string& path,
                       std::chrono::milliseconds patience = kOpenerPatience);

}  // namespace platform
