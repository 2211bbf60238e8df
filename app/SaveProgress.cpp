/*
 * Formats one line per transfer and keeps a block of such lines in place on a terminal by moving
 * the cursor back over it. Draw formats, escapes and cuts each line, then stores the number of
 * rows in drawnLines_; the next Draw, Print or Clear erases that many rows first. Other output to
 * the same terminal between these calls would make the count wrong. When the board is not live,
 * only Print writes.
 */
#include "app/SaveProgress.h"

#include <algorithm>

#include "app/CharacterWidth.h"
#include "app/Terminal.h"
#include "link/EscapeText.h"
#include "link/Utf8.h"
#include "platform/StandardStreams.h"
#include "save/FormatBytes.h"
#include "ui/Catalogue.h"

namespace zintra {

namespace {

std::string TwoDigits(std::int64_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

// Hours appear only when there are any: 3909 seconds is 1 hour, 5 minutes and 9 seconds,
// "1:05:09", while 59 gives "0:59".
std::string FormatDuration(std::int64_t seconds) {
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = seconds / 60 % 60;
    const std::int64_t s = seconds % 60;
    if (h > 0) {
        return std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    }
    return std::to_string(m) + ":" + TwoDigits(s);
}

std::string FormatTransferLine(const TransferLine& t) {
    std::string figures;
    if (!t.note.empty()) {
        figures = t.note;
    } else if (t.total > 0) {
        // The division rounds down, so 999 of 1000 bytes is still 99 and 100 waits for the last
        // byte.
        std::string percent = std::to_string(t.received * 100 / t.total);
        // Padded to three places so that the figures after it do not shift as the percentage
        // grows. The size test keeps the unsigned subtraction from wrapping around on a longer
        // number.
        percent.insert(0, percent.size() < 3 ? 3 - percent.size() : 0, ' ');
        figures = percent + "%  " + FormatBytes(t.received) + " / " + FormatBytes(t.total);
    } else {
        figures = FormatBytes(t.received);
    }
    if (t.note.empty() && t.bytesPerSecond > 0) {
        figures += "  " + FormatBytes(static_cast<std::int64_t>(t.bytesPerSecond)) + "/s";
        // More bytes received than announced leaves no sensible remainder, so no time is shown.
        // With 3000 bytes to come at 1500 a second, it is "0:02".
        if (t.total > 0 && t.total >= t.received) {
            const auto left = static_cast<std::int64_t>(static_cast<double>(t.total - t.received) /
                                                        t.bytesPerSecond);
            figures += "  " + Say(Word::kTimeLeft, {FormatDuration(left)});
        }
    }
    return t.name + "  " + figures;
}

int DisplayWidth(const std::string& text) {
    int width = 0;
    // An ill-formed part shows as one U+FFFD, one column.
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = DecodeUtf8(text, at);
        width += IsWide(c.codePoint) ? 2 : 1;
        at += c.length;
    }
    return width;
}

std::string FitToWidth(const std::string& text, int columns) {
    if (DisplayWidth(text) <= columns) {
        return text;
    }
    std::string out;
    int width = 0;
    const int room = columns - 1;  // for the "…"
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = DecodeUtf8(text, at);
        const int w = IsWide(c.codePoint) ? 2 : 1;
        // A wide character is never halved: four of them cut to 6 columns leave room for 5, so two
        // fit, and the result with its "…" takes 5.
        if (width + w > room) {
            break;
        }
        out.append(text, at, c.length);
        width += w;
        at += c.length;
    }
    return out + "\u2026";
}

ProgressBoard::ProgressBoard(std::FILE* stream, bool live, int columns)
    : stream_(stream), live_(live), columns_(std::max(columns, 20)) {}

std::string ProgressBoard::Erase() const {
    // Terminals commonly read a count of 0 in this sequence as 1, which would wipe the line above
    // the board.
    if (drawnLines_ == 0) {
        return {};
    }
    // Up to the first line of the board, then everything below the cursor goes.
    return "\x1b[" + std::to_string(drawnLines_) + "A\r\x1b[J";
}

void ProgressBoard::Print(const std::string& line) {
    const std::string shown = EscapeText(line) + '\n';
    if (!live_) {
        Emit(shown);
        return;
    }
    // The board is drawn again below the new line at the next Draw.
    Emit(Erase() + shown);
    // Without this the next Draw would move up over the line just printed and erase it.
    drawnLines_ = 0;
}

void ProgressBoard::Draw(const std::vector<TransferLine>& transfers) {
    if (!live_) {
        return;
    }
    // Built from the old drawnLines_, so it has to come before the new count is stored below.
    // Erasing and redrawing go out together in one Emit.
    std::string frame = Erase();
    for (const TransferLine& t : transfers) {
        // One row each, or the cursor movements would count wrong: the last column stays free
        // because some terminals wrap as soon as it is written.
        frame += FitToWidth(EscapeText(FormatTransferLine(t)), columns_ - 1) + '\n';
    }
    drawnLines_ = static_cast<int>(transfers.size());
    Emit(frame);
}

void ProgressBoard::Clear() {
    if (live_ && drawnLines_ > 0) {
        Emit(Erase());
        drawnLines_ = 0;
    }
}

void ProgressBoard::Emit(const std::string& bytes) {
    platform::WriteStream(stream_, bytes);
}

}  // namespace zintra
