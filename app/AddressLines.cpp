#include "app/AddressLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/Utf8Text.h"
#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"

namespace zintra {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A line this long is let go once it is read rather than kept for the next one.
constexpr std::size_t kLongLine = 1024 * 1024;

}  // namespace

AddressLineReader::AddressLineReader(std::FILE* stream) : stream_(stream), chunk_(kChunk, '\n') {}

bool AddressLineReader::ReadLine() {
    line_.clear();
    // fgets hands a line over as soon as its line end has come: a block read would wait for a
    // whole buffer from a pipe that is written a line at a time. It does not say how much it
    // wrote, and a line may hold NUL bytes; but the chunk holds line feeds wherever it did not
    // write, so the first line feed is either the line's own, followed by the NUL fgets ends
    // with, or the first one it left, right after that NUL.
    char* const chunk = chunk_.data();
    while (std::fgets(chunk, static_cast<int>(kChunk), stream_) != nullptr) {
        const auto* feed = static_cast<const char*>(std::memchr(chunk, '\n', kChunk));
        const std::size_t at = feed != nullptr ? static_cast<std::size_t>(feed - chunk) : kChunk;
        const bool ended = at + 1 < kChunk && chunk[at + 1] == '\0';
        const std::size_t length = ended ? at : (feed != nullptr ? at - 1 : kChunk - 1);
        line_.append(chunk, length);
        std::memset(chunk, '\n', std::min(kChunk, length + 2));
        if (ended) {
            return true;
        }
    }
    return !line_.empty();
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
