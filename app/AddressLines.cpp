#include "app/AddressLines.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "app/Utf8Text.h"
#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"
#include "platform/StandardStreams.h"

namespace zintra {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A line this long is let go once it is read rather than kept for the next one.
constexpr std::size_t kLongLine = 1024 * 1024;

}  // namespace

AddressLineReader::AddressLineReader(std::FILE* stream, std::function<void()> beforeRead)
    : stream_(stream), beforeRead_(std::move(beforeRead)), block_(kChunk) {}

bool AddressLineReader::ReadLine() {
    line_.clear();
    for (;;) {
        if (begin_ < end_) {
            // A line may hold NUL bytes: it ends at its line feed and nowhere else.
            const char* const start = block_.data() + begin_;
            const std::size_t left = end_ - begin_;
            if (const void* feed = std::memchr(start, '\n', left)) {
                const auto length =
                    static_cast<std::size_t>(static_cast<const char*>(feed) - start);
                line_.append(start, length);
                begin_ += length + 1;
                return true;
            }
            line_.append(start, left);
            begin_ = end_ = 0;
        }
        if (ended_) {
            return !line_.empty();
        }
        if (beforeRead_) {
            beforeRead_();
        }
        // Whatever has arrived, up to a block: a pipe written a line at a time gives a line.
        const std::ptrdiff_t got = platform::ReadStream(stream_, block_.data(), block_.size());
        if (got <= 0) {
            ended_ = true;
        } else {
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
    }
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

std::optional<Text> AddressProblem(const Text& address) {
    switch (ClassifyAddress(address)) {
        case AddressKind::Empty:
            return kMsgEmpty;
        case AddressKind::NotLinkTag:
            return kMsgNotLinkTag;
        case AddressKind::LinkTag:
            break;
    }
    return std::nullopt;
}

Text LinePlace(int number) {
    const std::string digits = std::to_string(number);
    return u"표준 입력 " + Text(digits.begin(), digits.end()) + u"번째 줄: ";
}

}  // namespace zintra
