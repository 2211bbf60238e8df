#include "app/AddressLines.h"

#include <string>
#include <string_view>

#include <QString>

namespace zintra {

std::vector<AddressLine> ReadAddressLines(std::FILE* stream) {
    std::string input;
    char buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        input.append(buffer, n);
    }

    std::vector<AddressLine> lines;
    std::string_view rest = input;
    int number = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#')) {
            continue;
        }
        lines.push_back(
            {number,
             QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toStdU16String()});
    }
    return lines;
}

Text LinePlace(int number) {
    return u"표준 입력 " + QString::number(number).toStdU16String() + u"번째 줄: ";
}

}  // namespace zintra
