// How many columns a character takes on a terminal, for the progress lines that must fit on one
// row: known from the Unicode data the build was made with, not from a list kept by hand.
#pragma once

namespace zintra {

// Two columns: the wide and fullwidth characters of East Asian scripts, and the emoji a terminal
// shows as pictures by default.
bool IsWide(char32_t c);

}  // namespace zintra
