/*
 * Shapes text for a terminal or a script and writes it out. A message passes from ShowError
 * through MessageLine, which makes it one escaped line, to WriteAll, which hands back the error
 * number of the write. WriteOutput takes the same way to report that standard output failed.
 * Addresses go through PrintedAddressLine instead, which percent-encodes where messages are
 * escaped.
 */
#include "app/Terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/SaveProgress.h"
#include "link/EscapeText.h"
#include "link/Utf8.h"
#include "platform/StandardStreams.h"
#include "ui/Catalogue.h"

namespace zintra {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

// The first line gets no indent because column starts at indent, as if the caller had already
// written that much. With a width of 20 and column at 17, a word of 3 needs 21 with its space and
// moves to the next line. A word wider than a line is not split.
std::string WrapWords(std::string_view text, std::size_t indent, std::size_t width) {
    std::string out;
    std::size_t column = indent;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Columns, not bytes: a Hangul syllable takes two of them and three bytes.
        const auto columns = static_cast<std::size_t>(DisplayWidth(std::string(word)));
        if (!first && column + 1 + columns > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += columns;
        first = false;
    }
    return out;
}

std::string ExitStatusHelp() {
    std::string text = Say(Word::kExitHeading) + "\n";
    for (const ExitStatusMeaning& row : kExitStatusTable) {
        std::string status = "  " + std::to_string(row.status);
        // Padding to six makes "  0" and "  64" start their meanings in the same column, and that
        // size is also the indent of wrapped lines.
        status.resize(6, ' ');
        text += status + WrapWords(Say(row.meaning), status.size(), kHelpColumns) + "\n";
    }
    return text;
}

std::string PrintedAddressLine(std::string_view bytes) {
    std::string line;
    line.reserve(bytes.size() + 1);
    const auto encode = [&line](unsigned char byte) {
        line += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // Most of an address is ASCII, which needs no decoding.
        if (byte < 0x80) {
            // A '%' is not among these, so parts of the address that are already encoded are not
            // encoded twice.
            if (byte <= 0x20 || byte == 0x7F) {
                encode(byte);
            } else {
                line += static_cast<char>(byte);
            }
            ++at;
            continue;
        }
        // The bytes that are not well-formed UTF-8 are encoded as well.
        const Utf8Char c = DecodeUtf8(bytes, at);
        if (!c.wellFormed || IsEscaped(c.codePoint)) {
            for (std::size_t i = at; i < at + c.length; ++i) {
                encode(static_cast<unsigned char>(bytes[i]));
            }
        } else {
            line.append(bytes.substr(at, c.length));
        }
        // An ill-formed part must have a length of at least 1 as well, or the loop would not move
        // on.
        at += c.length;
    }
    line += '\n';
    return line;
}

std::string EscapeForTerminal(const Text& text) {
    return EscapeText(WideToUtf8(text));
}

std::string MessageLine(std::string_view program, std::string_view message) {
    std::string joined(message);
    // Done before escaping, while the line breaks can still be found as such.
    for (char& c : joined) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return EscapeText(program) + ": " + EscapeText(joined);
}

std::string MessageLine(std::string_view program, const Text& message) {
    return MessageLine(program, WideToUtf8(message));
}

void ShowError(std::string_view program, std::string_view message) {
    WriteAll(stderr, MessageLine(program, message) + "\n");
}

void ShowError(std::string_view program, const Text& message) {
    ShowError(program, WideToUtf8(message));
}

int WriteAll(std::FILE* stream, std::string_view bytes) {
    return platform::WriteStream(stream, bytes);
}

int WriteOutput(std::string_view program, std::string_view bytes) {
    // The text comes from the number WriteAll returned, not from errno, which later calls may
    // change. The message goes to standard error, since standard output has just failed.
    if (const int error = WriteAll(stdout, bytes); error != 0) {
        ShowError(program, Say(Word::kOutputNotWritten, {std::strerror(error)}));
        return kExitOutputError;
    }
    return kExitDone;
}

}  // namespace zintra
