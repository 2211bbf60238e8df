// Bytes from outside the program (arguments, standard input, folder names) read as the UTF-8 they
// are meant to be, without trusting that they are.
#pragma once

#include <string_view>

#include "link/TextOps.h"

namespace zintra {

// The bytes as text; every byte that is not part of well-formed UTF-8 becomes U+FFFD.
Text TextFromUtf8(std::string_view bytes);

}  // namespace zintra
