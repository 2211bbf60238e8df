// The two marks that the banner and the icon share: the "zintra" lettering and the microphone.
// Both are drawn as strokes of our own, not with a font, so that they look the same wherever the
// generator runs.
#pragma once

#include "Shapes.h"

namespace makeart {

struct Wordmark {
    Shape letters;  // every stroke but the dot of the i
    Shape dot;      // the dot of the i, kept apart so that it can take its own colour
    double width;   // from the left edge of the first stroke to the right edge of the last, pixels
};

// Lettering with its baseline at frame.origin.y and its left edge at frame.origin.x. In frame
// units the x-height is 10 from stroke centre to stroke centre and strokes are 2 * weight wide;
// the t and the dot of the i reach 14 + weight + 0.4 above the baseline. Small sizes read better
// with a heavier weight.
Wordmark wordmark(const Frame& frame, double weight = 1.0);

// A studio microphone standing on frame.origin. In frame units it is 14.8 wide (centred on the
// origin), its head's top is 25 above the origin and its foot ends 0.9 below it.
Shape microphone(const Frame& frame);

}  // namespace makeart
