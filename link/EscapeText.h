// What comes from outside (a server's answer, an address, a file or folder name) is shown to the
// user only through here: nothing in it may drive a terminal, break a message into lines of its
// own or turn the text around. The command line's lines, the Download messages and the window's
// messages all escape with it, so that the same text reads the same everywhere.
#pragma once

#include <string>
#include <string_view>

#include "link/TextOps.h"

namespace zintra {

// Whether the character is one that EscapeText escapes: a control, or a mark that turns text
// around.
bool IsEscaped(char32_t c);

// The text with C0 controls and DEL as \x1B, C1 controls as \u009B, the marks that turn text
// around (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as \u202E, and each byte
// that is not part of well-formed UTF-8 as \xFF. What comes out is printable UTF-8 on one line.
std::string EscapeText(std::string_view utf8);
// The same for text; a lone surrogate shows as U+FFFD.
Text EscapeText(const Text& text);

}  // namespace zintra
