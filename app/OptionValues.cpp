/*
 * Turns the text of option values into numbers and sizes back into text. The three parsers strip
 * what is special to them, such as a sign, a fraction or a unit, and leave the rest to Digits,
 * which refuses anything but plain digits that fit 64 bits. They report failure as an empty
 * optional and keep no state.
 */
#include "app/OptionValues.h"

#include <limits>

namespace zintra {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits as a number; nothing when there are none, or something else, or too many.
std::optional<std::int64_t> Digits(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        // Tested before multiplying, so the signed value cannot overflow: after 922337203685477580
        // a 7 still fits, an 8 is refused.
        if (!IsDigit(c) || value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<int> ParseCount(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') {
        // Removes one sign only; in "+-3" or "- 3" what is left is not all digits and is refused,
        // as is a sign alone.
        text.remove_prefix(1);
    }
    const std::optional<std::int64_t> value = Digits(text);
    // A negative number may be one larger in size, so -2147483648 is accepted and 2147483648 is
    // not. The sign is applied in 64 bits, before narrowing.
    if (!value || *value > std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -*value : *value);
}

std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text) {
    const std::size_t dot = text.find('.');
    // Without a dot this takes the whole text. Digits refuses an empty part, so ".5" fails here
    // and "5." at the fraction.
    const std::optional<std::int64_t> whole = Digits(text.substr(0, dot));
    // A million hours is past any wait that makes sense and far from overflowing.
    if (!whole || *whole > 3'600'000'000) {
        return std::nullopt;
    }
    std::int64_t ms = *whole * 1000;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        // Only a check, its number is unused; it also catches a second dot, as in "1.2.3".
        if (!Digits(fraction)) {
            return std::nullopt;
        }
        // Milliseconds from the first three digits, rounded by the fourth.
        std::int64_t scale = 100;
        // "1.2345" gives 1000 + 200 + 30 + 4, and the 5 rounds it up to 1235. Later digits have no
        // effect.
        for (std::size_t i = 0; i < fraction.size() && i < 4; ++i) {
            const int digit = fraction[i] - '0';
            if (i < 3) {
                ms += digit * scale;
                scale /= 10;
            } else if (digit >= 5) {
                ++ms;
            }
        }
    }
    return std::chrono::milliseconds{ms};
}

std::optional<std::int64_t> ParseSize(std::string_view text) {
    int shift = 0;
    // "KiB" is "K", as the sizes are printed.
    if (text.size() > 3 && text.ends_with("iB")) {
        text.remove_suffix(2);
        // Without this check "500iB" would pass as 500 bytes.
        if (text.back() != 'K' && text.back() != 'k' && text.back() != 'M' && text.back() != 'm' &&
            text.back() != 'G' && text.back() != 'g') {
            return std::nullopt;
        }
    }
    if (!text.empty()) {
        switch (text.back()) {
            case 'K':
            case 'k':
                shift = 10;
                break;
            case 'M':
            case 'm':
                shift = 20;
                break;
            case 'G':
            case 'g':
                shift = 30;
                break;
            default:
                break;
        }
    }
    if (shift != 0) {
        text.remove_suffix(1);
    }
    const std::optional<std::int64_t> value = Digits(text);
    // Compares against the limit shifted down, so the shift below cannot overflow: with G the
    // highest number is 8589934591.
    if (!value || *value > (std::numeric_limits<std::int64_t>::max() >> shift)) {
        return std::nullopt;
    }
    return *value << shift;
}

std::string FormatSizeOption(std::int64_t bytes) {
    static constexpr char kUnits[] = {'G', 'M', 'K'};
    for (int i = 0; i < 3; ++i) {
        const int shift = 30 - 10 * i;
        // Zero is divisible by every unit; the first test keeps it a plain "0" instead of "0G".
        // 1572864 fails for G and M and comes out as "1536K".
        if (bytes > 0 && bytes % (std::int64_t{1} << shift) == 0) {
            return std::to_string(bytes >> shift) + kUnits[i];
        }
    }
    return std::to_string(bytes);
}

}  // namespace zintra
