#include "app/AddressLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/Utf8Text.h"
#include "platform/StandardStreams.h"

namespace zintra {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A line this long is let go once it is read rather than kept for the next one.
constexpr std::size_t kLongLine = 1024 * 1024;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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
    const auto unit = [this, little](std::size_t at) {
        const auto first = static_cast<unsigned char>(held_[at]);
        const auto second = static_cast<unsigned char>(held_[at + 1]);
        return static_cast<char32_t>(little ? first | second << 8 : first << 8 | second);
    };
    std::size_t at = 0;
    while (at + 2 <= held_.size()) {
        char32_t c = unit(at);
        std::size_t length = 2;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (at + 4 > held_.size() && !ended_) {
                break;  // its other half comes with the next read
            }
            const char32_t low = at + 4 <= held_.size() ? unit(at + 2) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                length = 4;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(block_, c);
        at += length;
    }
    if (ended_ && at < held_.size()) {
        AppendUtf8(block_, 0xFFFD);  // half a character at the very end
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
        AddressLine address{number_, TextFromUtf8(line)};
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
    return u"표준 입력 " + Text(digits.begin(), digits.end()) + u"번째 줄: ";
}

}  // namespace zintra
