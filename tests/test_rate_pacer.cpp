// The pacing of --limit-rate, case by case on a clock of the test's own: how long each piece of a
// transfer holds the reading, after a steady, a slow and a bursty server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "save/RatePacer.h"

namespace zintra {
namespace {

using std::chrono::milliseconds;

struct Piece {
    std::int64_t at;    // ms after the first piece
    std::int64_t size;  // bytes
    std::int64_t wait;  // ms the pacer asks for
};

struct PacerCase {
    const char* name;
    std::int64_t rate;  // bytes a second
    std::vector<Piece> pieces;
};

void PrintTo(const PacerCase& c, std::ostream* os) {
    *os << c.name;
}

const PacerCase kCases[] = {
    // Each piece waits its share of the rate, counted from the first piece's coming.
    {"SteadyServer", 1000, {{0, 250, 250}, {250, 250, 250}, {500, 250, 250}, {750, 250, 250}}},
    // A piece that comes while the last wait would still run (no timer is exact) waits the rest.
    {"EarlyPieceWaitsTheRest", 1000, {{0, 500, 500}, {400, 500, 600}}},
    // A piece that comes late waits only what it is still due.
    {"LatePieceWaitsLess", 1000, {{0, 500, 500}, {700, 500, 300}}},
    // A slow server's unused time is made up for, up to a second's worth and no more.
    {"SlowServerGainsAtMostASecond",
     1000,
     {{0, 100, 100}, {5000, 1000, 0}, {5000, 500, 500}, {5500, 500, 500}}},
    {"ShortLullIsMadeUpWhole", 1000, {{0, 500, 500}, {1000, 1000, 500}}},
    // Waits are rounded up to the millisecond, never down.
    {"RoundedUp", 3, {{0, 1, 334}, {334, 1, 333}, {667, 1, 333}}},
    // A piece of nothing costs nothing.
    {"EmptyPiece", 1000, {{0, 0, 0}, {0, 100, 100}}},
    // Large sizes and rates stay exact: 1 TiB at 8 GiB a second is 128 s.
    {"LargeNumbers", std::int64_t{8} << 30, {{0, std::int64_t{1} << 40, 128000}}},
    {"HighestRate", INT64_MAX, {{0, 1 << 20, 0}}},
};

class PacerCases : public ::testing::TestWithParam<PacerCase> {};

TEST_P(PacerCases, HoldsEachPieceForItsShareOfTheRate) {
    const PacerCase& c = GetParam();
    RatePacer pacer(c.rate);
    const RatePacer::Clock::time_point start{std::chrono::hours(1)};
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        const Piece& piece = c.pieces[i];
        EXPECT_EQ(pacer.Took(piece.size, start + milliseconds(piece.at)), milliseconds(piece.wait))
            << "piece " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RatePacer, PacerCases, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A timer that ends early leaves the rest of the wait; one that ends on time or late, none.
TEST(RatePacer, TellsWhatIsLeftOfTheWait) {
    RatePacer pacer(1000);
    const RatePacer::Clock::time_point start{std::chrono::hours(1)};
    EXPECT_EQ(pacer.Left(start), milliseconds(0));  // nothing came yet
    EXPECT_EQ(pacer.Took(400, start), milliseconds(400));
    EXPECT_EQ(pacer.Left(start + milliseconds(380)), milliseconds(20));
    EXPECT_EQ(pacer.Left(start + milliseconds(400)), milliseconds(0));
    EXPECT_EQ(pacer.Left(start + milliseconds(900)), milliseconds(0));
}

// Pieces of a quarter of a second's worth, within 1 KiB and what the network reads at once.
TEST(RatePacer, AsksForPiecesOfAQuarterSecond) {
    const struct {
        std::int64_t rate;
        std::size_t piece;
    } cases[] = {
        {200 * 1024, 50 * 1024},
        {4096, 1024},
        {100, 1024},
        {std::int64_t{1} << 30, 256 * 1024},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RatePacer(c.rate).PieceBytes(), c.piece) << c.rate;
    }
}

}  // namespace
}  // namespace zintra
