// Addresses read from standard input, one a line, for the commands that take "-" in place of an
// address: blank lines and "#" comments skipped, Windows line ends taken as well.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "link/TextOps.h"

namespace zintra {

struct AddressLine {
    int number = 0;  // counted from 1, skipped lines included
    Text text;       // the line as it stands, without its line end
};

// Gives the lines one at a time, each as soon as its line end (or the end of the stream) has
// arrived, so that an answer can go out before the next line is written; only the line at hand
// is held. Skips the lines that are empty, hold only spaces and tabs, or start with "#". The
// bytes are read as UTF-8.
class AddressLineReader {
public:
    explicit AddressLineReader(std::FILE* stream);

    // The next address line; nothing at the end of the stream.
    std::optional<AddressLine> Next();

private:
    bool ReadLine();  // into line_; false at the end of the stream

    std::FILE* stream_;
    std::vector<char> chunk_;  // line feeds wherever fgets has not just written
    std::string line_;
    int number_ = 0;
};

// Every address line of the stream to its end.
std::vector<AddressLine> ReadAddressLines(std::FILE* stream);

// Why the address cannot be converted, as the user is told (empty, or not a link-tag address);
// nothing for a link-tag address.
std::optional<Text> AddressProblem(const Text& address);

// "표준 입력 N번째 줄: ", the place of a line in messages about it.
Text LinePlace(int number);

}  // namespace zintra
