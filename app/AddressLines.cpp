#include "app/AddressLines.h"

#include <string_view>

#include "app/Utf8Text.h"
#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"

namespace zintra {

bool AddressLineReader::ReadLine() {
    line_.clear();
    // getc returns what one read of the stream brought as soon as it holds the line end: a
    // block read would wait for a whole buffer from a pipe that is written a line at a time.
    int c = 0;
    while ((c = std::getc(stream_)) != EOF) {
        if (c == '\n') {
            return true;
        }
        line_ += static_cast<char>(c);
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
        return AddressLine{number_, TextFromUtf8(line)};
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
