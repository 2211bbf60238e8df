// Converting a pasted address of 1 KB, 64 KB and 1 MB (with the "mp3" that ends a recording's
// path, and without it) against the least any conversion must do: one scan of the same text for
// "mp3". The conversion is what one press does with the text: the classification and the link
// text, made as the press makes it. Also the time per code unit at 1 MB against 1 KB, which stays
// flat when the conversion is linear.
//   bench_convert [--quick]
#include <cstring>
#include <string>

#include "BenchTiming.h"
#include "link/AddressConversion.h"

namespace {

using zintra::Text;

// A link-tag address whose encoded path runs to about `units` code units: folders separated by
// "%2F", as the site writes them, and "mp3" at the very end or not at all.
Text Address(std::size_t units, bool withMp3) {
    Text address = zintra::LinkTagPrefix();
    const Text folder = u"%2Ffolder_0123456789";
    while (address.size() + folder.size() + 8 < units) {
        address += folder;
    }
    address += withMp3 ? u"%2Fv.mp3" : u"%2Fv.wav";
    return address;
}

volatile std::size_t sink = 0;

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 3 : 31;
    struct Size {
        const char* name;
        std::size_t units;
    };
    const Size sizes[] = {{"1 KB", 1024 / 2}, {"64 KB", 64 * 1024 / 2}, {"1 MB", 1024 * 1024 / 2}};
    double perUnitSmall = 0;
    double perUnitLarge = 0;
    for (const bool withMp3 : {true, false}) {
        for (const Size& size : sizes) {
            const Text address = Address(size.units, withMp3);
            // Enough calls per round that each round takes a few milliseconds.
            const int calls =
                std::max(1, static_cast<int>((quick ? 200000 : 2000000) / address.size()));
            const auto convert = [&] {
                if (zintra::ClassifyAddress(address) == zintra::AddressKind::LinkTag) {
                    sink = sink + zintra::LinkTextForAddress(address).size();
                }
            };
            const auto scan = [&] { sink = sink + address.find(u"mp3"); };
            const bench::Pair times = bench::TakeTurns(convert, scan, rounds, calls);
            bench::Print(
                std::string("convert ") + size.name + (withMp3 ? " with mp3" : " without mp3"),
                times.measure, times.floor, "us", size.units == sizes[2].units ? "3" : "report");
            if (withMp3 && size.units == sizes[0].units) {
                perUnitSmall = times.measure / static_cast<double>(address.size());
            }
            if (withMp3 && size.units == sizes[2].units) {
                perUnitLarge = times.measure / static_cast<double>(address.size());
            }
        }
    }
    bench::Print("convert time per code unit, 1 MB against 1 KB", perUnitLarge * 1000,
                 perUnitSmall * 1000, "ns", "1.3");
    return 0;
}
