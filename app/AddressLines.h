// Addresses read from standard input, one a line, for the commands that take "-" in place of an
// address: blank lines and "#" comments skipped, Windows line ends taken as well.
#pragma once

#include <cstdio>
#include <vector>

#include "link/TextOps.h"

namespace zintra {

struct AddressLine {
    int number = 0;  // counted from 1, skipped lines included
    Text text;       // the line as it stands, without its line end
};

// Every line of the stream to its end, but for those that are empty, hold only spaces and tabs,
// or start with "#". The bytes are read as UTF-8.
std::vector<AddressLine> ReadAddressLines(std::FILE* stream);

// "표준 입력 N번째 줄: ", the place of a line in messages about it.
Text LinePlace(int number);

}  // namespace zintra
