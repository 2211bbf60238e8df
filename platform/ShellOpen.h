// The desktop's "open" for a document: hands the address to the user's default application and
// learns whether that worked.
#pragma once

#include <chrono>

#include <string>

namespace platform {

// How long the desktop's opener is given to say whether it could open the document. An opener
// that is still running then has handed the document on and stays with the application.
inline constexpr std::chrono::milliseconds kOpenerPatience{3000};

// True when the desktop opened the document: xdg-open ended with status 0 or was still running
// after the patience, or, in a sandboxed session, the desktop portal said yes. While it waits, the
// event loop paints and runs timers but takes no user input.
// The address is an encoded URL (a file:// one for a document on disk), as bytes.
bool ShellOpen(const std::string& url, std::chrono::milliseconds patience = kOpenerPatience);

}  // namespace platform
