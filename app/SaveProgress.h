// What --save shows while it works, on standard error: on a terminal, one line per transfer
// under way, redrawn in place; elsewhere (a log, a pipe, or --quiet) only one line per address
// once it is done.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zintra {

struct TransferLine {
    std::string name;  // UTF-8, as the file is called
    std::int64_t received = 0;
    std::int64_t total = -1;  // -1 while unknown
    double bytesPerSecond = 0;
    std::string note;  // shown in place of the figures (a retry, say)
};

// "0:07", "12:30", "1:02:03".
std::string FormatDuration(std::int64_t seconds);
// The line of a transfer: name, percent, bytes, rate and time left, as far as they are known.
std::string FormatTransferLine(const TransferLine& transfer);
// Columns a UTF-8 text takes on a terminal: two for a wide character (IsWide), one for the rest.
int DisplayWidth(const std::string& text);
// The text cut to at most columns, with "…" where it was cut.
std::string FitToWidth(const std::string& text, int columns);

class ProgressBoard {
public:
    // live: redraw the transfers in place (a terminal); columns: its width.
    ProgressBoard(std::FILE* stream, bool live, int columns);

    bool IsLive() const { return live_; }
    // A line that stays, printed above the transfers; escaped as it goes out.
    void Print(const std::string& line);
    // Redraws the lines of the transfers under way.
    void Draw(const std::vector<TransferLine>& transfers);
    // Removes the transfers' lines.
    void Clear();

private:
    void Emit(const std::string& bytes);
    std::string Erase() const;

    std::FILE* stream_;
    bool live_;
    int columns_;
    int drawnLines_ = 0;
};

}  // namespace zintra
