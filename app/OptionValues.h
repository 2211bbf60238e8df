// The values the command line's options take: counts, seconds and sizes, read strictly, so
// that a mistyped value is refused instead of read as something else.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

// A whole number, as --jobs has always taken it: spaces around it and a sign are allowed.
std::optional<int> ParseCount(std::string_view text);

// Seconds with an optional fraction ("30", "0.5"), to the millisecond; no sign.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text);

// Bytes, or with K, M or G (either case) for 1024, 1024² or 1024³ of them, or KiB, MiB or GiB
// as the sizes are printed ("4096", "500M", "500MiB").
std::optional<std::int64_t> ParseSize(std::string_view text);

// A size as ParseSize takes it, in the largest unit it is a whole number of ("2G", "1536K").
std::string FormatSizeOption(std::int64_t bytes);

}  // namespace zintra
