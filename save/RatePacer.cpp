#include "save/RatePacer.h"

#include <algorithm>

namespace zintra {

namespace {

constexpr std::int64_t kSmallestPiece = 1024;
constexpr std::int64_t kLargestPiece = 256 * 1024;

}  // namespace

RatePacer::RatePacer(std::int64_t bytesPerSecond)
    : rate_(std::max<std::int64_t>(bytesPerSecond, 1)) {}

std::chrono::milliseconds RatePacer::Took(std::int64_t size, Clock::time_point now) {
    // Idle time (a slow server, a retry's pause) earns at most a second of reading at full speed.
    const Clock::time_point earliest = now - std::chrono::seconds(1);
    if (!started_) {
        started_ = true;
        from_ = now;
    } else if (Due() < earliest) {
        from_ = earliest;
        bytes_ = 0;
    }
    bytes_ += std::max<std::int64_t>(size, 0);
    return Left(now);
}

std::chrono::milliseconds RatePacer::Left(Clock::time_point now) const {
    const Clock::time_point due = Due();
    if (!started_ || due <= now) {
        return std::chrono::milliseconds(0);
    }
    // Rounded up: a wait cut short by rounding would let the rate creep above the limit.
    return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

RatePacer::Clock::time_point RatePacer::Due() const {
    // Whole seconds and the rest apart, so that nothing overflows whatever the size and rate.
    const double rest = static_cast<double>(bytes_ % rate_) / static_cast<double>(rate_);
    return from_ + std::chrono::seconds(bytes_ / rate_) +
           std::chrono::nanoseconds(static_cast<std::int64_t>(rest * 1e9));
}

std::size_t RatePacer::PieceBytes() const {
    return static_cast<std::size_t>(std::clamp(rate_ / 4, kSmallestPiece, kLargestPiece));
}

}  // namespace zintra
