#include "app/AddressLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "link/Utf8.h"
#include "platform/StandardStreams.h"
#include "ui/Catalogue.h"

namespace zintra {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A line this long is let go once it is read rather than kept for the next one.
constexpr std::size_t kLongLine = 1024 * 1024;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

}  // namespace

AddressLineReader::AddressLineReader(std::FILE* stream, std::function<void()> beforeRead)
    : stream_(stream), beforeRead_(std::move(beforeRead)) {}

bool AddressLineReader::ReadLine() {
    line_.clear();
    for (;;) {
        if (begin_ < block_.size()) {
            // A line may hold NUL bytes: it ends at its line feed and nowhere else.
            const char* const start = block_.data() + begin_;
            const std::size_t left = block_.size() - begin_;
            if (const void* feed = std::memchr(start, '\n', left)) {
                const auto length =
                    static_cast<std::size_t>(static_cast<const char*>(feed) - start);
                line_.append(start, length);
                begin_ += length + 1;
                return true;
            }
            line_.append(start, left);
        }
        if (!Fill()) {
            return !line_.empty();
        }
    }
}

bool AddressLineReader::Fill() {
    block_.clear();
    begin_ = 0;
    while (block_.empty()) {
        if (ended_) {
            return false;
        }
        if (beforeRead_) {
            beforeRead_();
        }
        // Whatever has arrived, up to a block: a pipe written a line at a time gives a line.
        const std::size_t kept = held_.size();
        held_.resize(kept + kChunk);
        const std::ptrdiff_t got = platform::ReadStream(stream_, held_.data() + kept, kChunk);
        held_.resize(kept + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
        ended_ = got <= 0;
        Decode();
    }
    return true;
}

void AddressLineReader::Decode() {
    if (encoding_ == Encoding::kNotYetKnown) {
        const std::string_view start(held_);
        // Until enough has come to tell a byte order mark from the first bytes of a line.
        for (const std::string_view mark : {kUtf8Mark, kUtf16LeMark, kUtf16BeMark}) {
            if (!ended_ && start.size() < mark.size() && mark.starts_with(start)) {
                return;
            }
        }
        encoding_ = Encoding::kUtf8;
        if (start.starts_with(kUtf8Mark)) {
            held_.erase(0, kUtf8Mark.size());
        } else if (start.starts_with(kUtf16LeMark)) {
            encoding_ = Encoding::kUtf16Le;
            held_.erase(0, kUtf16LeMark.size());
        } else if (start.starts_with(kUtf16BeMark)) {
            encoding_ = Encoding::kUtf16Be;
            held_.erase(0, kUtf16BeMark.size());
        }
    }
    if (encoding_ == Encoding::kUtf8) {
        block_.swap(held_);
        held_.clear();
        return;
    }
    const bool little = encoding_ == Encoding::kUtf16Le;
    Text units;
    units.reserve(held_.size() / 2);
    std::size_t at = 0;
    for (; at + 2 <= held_.size(); at += 2) {
        const auto first = static_cast<unsigned char>(held_[at]);
        const auto second = static_cast<unsigned char>(held_[at + 1]);
        units += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    // A first half of a pair at the end waits for its other half, unless nothing more comes.
    if (!ended_ && !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
        units.pop_back();
        at -= 2;
    }
    // A half pair alone becomes U+FFFD there, as everywhere else.
    block_ += WideToUtf8(units);
    if (ended_ && at < held_.size()) {
        block_ += "\xEF\xBF\xBD";  // half a character at the very end: U+FFFD
        at = held_.size();
    }
    held_.erase(0, at);
}

std::optional<AddressLine> AddressLineReader::Next() {
    while (ReadLine()) {
        ++number_;
        std::string_view line = line_;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#')) {
            continue;
        }
        AddressLine address{number_, Utf8ToWide(line)};
        if (line_.capacity() > kLongLine) {
            std::string().swap(line_);
        }
        return address;
    }
    return std::nullopt;
}

std::vector<AddressLine> ReadAddressLines(std::FILE* stream) {
    std::vector<AddressLine> lines;
    AddressLineReader reader(stream);
    while (std::optional<AddressLine> line = reader.Next()) {
        lines.push_back(std::move(*line));
    }
    return lines;
}

Text LinePlace(int number) {
    const std::string digits = std::to_string(number);
    return SayText(Word::kInputLine, {Text(digits.begin(), digits.end())});
}

}  // namespace zintra
