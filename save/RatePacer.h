// How long a transfer under --limit-rate holds its reading after each piece of body, so that on
// average it takes no more than its rate. Plain arithmetic on times the caller gives: the clock
// and the waiting are the caller's, and every case can be tried without a network or a timer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace zintra {

class RatePacer {
public:
    using Clock = std::chrono::steady_clock;

    // bytesPerSecond above 0.
    explicit RatePacer(std::int64_t bytesPerSecond);

    // size bytes came at now: how long to wait before reading more. Each byte is due at its
    // share of the rate after the first piece came; what a slow server left unused may be made
    // up for later, but never more than a second's worth at once.
    std::chrono::milliseconds Took(std::int64_t size, Clock::time_point now);
    // What is left of the wait at now: a timer may end a little early.
    std::chrono::milliseconds Left(Clock::time_point now) const;

    // How much body the transfer takes at once: a quarter of a second's worth, so that the
    // waits are short and even, within what the network layer reads at once anyway.
    std::size_t PieceBytes() const;

private:
    Clock::time_point Due() const;

    std::int64_t rate_;
    bool started_ = false;
    // What came since from, whose due time is counted from there in one step, so that no
    // rounding adds up piece after piece.
    Clock::time_point from_{};
    std::int64_t bytes_ = 0;
};

}  // namespace zintra
