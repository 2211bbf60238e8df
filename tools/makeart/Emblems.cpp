/*
 * Builds both marks as unions of round-ended strokes in frame units, with y growing downwards, so
 * negative heights lie above the baseline. For the lettering, one loop walks a table of drawing
 * functions and side reaches, moves a pen along and lets each function append its strokes to a
 * shared list. The microphone is a fixed set of strokes around a head with slots cut out of it.
 */
#include "Emblems.h"

#include <iterator>
#include <utility>
#include <vector>

namespace makeart {
namespace {

constexpr double kGap = 4.6;  // between the outermost stroke centres of neighbouring letters

// One letter: its strokes drawn from a pen position, and how far its stroke centres reach to the
// left and the right of that position.
struct Letter {
    double left;
    double right;
    void (*draw)(const Frame& f, double r, std::vector<Shape>& out);
};

void z(const Frame& f, double r, std::vector<Shape>& out) {
    out.push_back(segment(f.at(0, -10), f.at(8, -10), r));
    out.push_back(segment(f.at(8, -10), f.at(0, 0), r));
    out.push_back(segment(f.at(0, 0), f.at(8, 0), r));
}

void iStem(const Frame& f, double r, std::vector<Shape>& out) {
    out.push_back(segment(f.at(0, -10), f.at(0, 0), r));
}

void n(const Frame& f, double r, std::vector<Shape>& out) {
    out.push_back(segment(f.at(0, -10), f.at(0, 0), r));
    // Runs clockwise from the stem at (0, -6) over the top at (4, -10) to (8, -6), where the right
    // leg begins.
    out.push_back(arc(f.at(4, -6), f.len(4), {-1, 0}, {1, 0}, r));
    out.push_back(segment(f.at(8, -6), f.at(8, 0), r));
}

void t(const Frame& f, double r, std::vector<Shape>& out) {
    out.push_back(segment(f.at(0, -14), f.at(0, -3), r));
    out.push_back(arc(f.at(3, -3), f.len(3), {0, 1}, {-1, 0}, r));
    out.push_back(segment(f.at(3, 0), f.at(4.5, 0), r));
    out.push_back(segment(f.at(-3, -10), f.at(4, -10), r));
}

void rLetter(const Frame& f, double r, std::vector<Shape>& out) {
    out.push_back(segment(f.at(0, -10), f.at(0, 0), r));
    out.push_back(arc(f.at(4.5, -5.5), f.len(4.5), {-1, 0}, {0, -1}, r));
    out.push_back(segment(f.at(4.5, -10), f.at(5.5, -10), r));
}

void a(const Frame& f, double r, std::vector<Shape>& out) {
    out.push_back(ring(f.at(5, -5), f.len(5), r));
    out.push_back(segment(f.at(10, -10), f.at(10, 0), r));
}

// The reaches must change together with the strokes they describe, or the spacing goes wrong; t
// has -3 because its bar starts left of the pen.
constexpr Letter kLetters[] = {
    {0, 8, z}, {0, 0, iStem}, {0, 8, n}, {-3, 4.5, t}, {0, 5.5, rLetter}, {0, 10, a},
};
// Has to follow the order of kLetters, or the dot lands over another letter.
constexpr int kIndexOfI = 1;

}  // namespace

Wordmark wordmark(const Frame& frame, double weight) {
    std::vector<Shape> strokes;
    // In frame units; the first stroke's left edge sits on the frame's origin.
    double right = weight;  // right-most stroke centre so far
    Shape dot;
    for (int i = 0; i < static_cast<int>(std::size(kLetters)); ++i) {
        const Letter& letter = kLetters[i];
        // Subtracting left puts the outermost stroke centre, not the pen, kGap after the previous
        // letter. At weight 1, z has its pen at 1 and ends at 9, i stands at 13.6, n spans 18.2 to
        // 26.2, and t gets 26.2 + 4.6 + 3 = 33.8.
        const double pen = right + (i == 0 ? 0 : kGap) - letter.left;
        const Frame at{frame.at(pen, 0), frame.scale};
        letter.draw(at, at.len(weight), strokes);
        if (i == kIndexOfI) {
            dot = disc(at.at(0, -14), at.len(weight + 0.4));
        }
        right = pen + letter.right;
    }
    return {unite(std::move(strokes)), std::move(dot), frame.len(right + weight)};
}

Shape microphone(const Frame& f) {
    const double r = f.len(0.9);
    const double slot = f.len(0.55);
    // The radius is half the width, so the head is a capsule. The slots lie inside it and do not
    // touch one another, which keeps the outline from subtract exact.
    const Shape head = subtract(roundedRect(f.at(-4, -25), f.at(4, -11), f.len(4)),
                                unite({segment(f.at(-1.8, -20.5), f.at(1.8, -20.5), slot),
                                       segment(f.at(-1.8, -18), f.at(1.8, -18), slot),
                                       segment(f.at(-1.8, -15.5), f.at(1.8, -15.5), slot)}));
    return unite({
        head,
        arc(f.at(0, -15), f.len(6.5), {1, 0}, {-1, 0}, r),
        segment(f.at(-6.5, -18), f.at(-6.5, -15), r),
        segment(f.at(6.5, -18), f.at(6.5, -15), r),
        segment(f.at(0, -8.5), f.at(0, 0), r),
        segment(f.at(-4.5, 0), f.at(4.5, 0), r),
    });
}

}  // namespace makeart
