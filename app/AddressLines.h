// Addresses read from standard input, one a line, for the commands that take "-" in place of an
// address: blank lines and "#" comments skipped, Windows line ends taken as well.
#pragma once

#include <cstdio>
#include <functional>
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
// and one block of input are held. Skips the lines that are empty, hold only spaces and tabs, or
// start with "#". The bytes are read as UTF-8, or as UTF-16 when they start with its byte order
// mark (either order, as Notepad's "Unicode" and PowerShell's redirections write a list); a UTF-8
// mark at the start is dropped. The stream is read through its descriptor, in blocks of what has
// arrived: nothing of it may have been read through the stream before.
class AddressLineReader {
public:
    // beforeRead is called before each read from the stream, which may wait for input: the
    // moment to send on the answers given so far, and not before, so that a long list read from
    // a file does not cost a write per line while a line fed at a time is answered at once.
    explicit AddressLineReader(std::FILE* stream, std::function<void()> beforeRead = nullptr);

    // The next address line; nothing at the end of the stream.
    std::optional<AddressLine> Next();

private:
    enum class Encoding { kNotYetKnown, kUtf8, kUtf16Le, kUtf16Be };

    bool ReadLine();  // into line_; false at the end of the stream
    bool Fill();      // the next block into block_, as UTF-8; false at the end of the stream
    void Decode();    // what of held_ can be decoded yet, into block_

    std::FILE* stream_;
    std::function<void()> beforeRead_;
    Encoding encoding_ = Encoding::kNotYetKnown;
    std::string held_;       // read, not yet decoded: a byte order mark or a character cut short
    std::string block_;      // decoded, as UTF-8
    std::size_t begin_ = 0;  // what is left of the block: [begin_, block_.size())
    bool ended_ = false;
    std::string line_;
    int number_ = 0;
};

// Every address line of the stream to its end.
std::vector<AddressLine> ReadAddressLines(std::FILE* stream);

// The place of a line of standard input in messages about it ("Standard input, line N: " in
// English).
Text LinePlace(int number);

}  // namespace zintra
