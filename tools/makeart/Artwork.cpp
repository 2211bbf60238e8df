#include "Artwork.h"

#include <iterator>

#include "Canvas.h"
#include "Emblems.h"

namespace makeart {
namespace {

const Colour kInk = rgb(238, 238, 242);
const Colour kAccent = rgb(64, 164, 240);

}  // namespace

QImage titleBanner() {
    Canvas canvas(397, 89);
    // The window paints the banner at (5, 7); this keeps it inside the frame and above the
    // address box and the button.
    canvas.setClip(QRect(QPoint(1, 2), QPoint(376, 73)));

    const double baseline = 56;
    canvas.fill(microphone(Frame{{22, baseline}, 1.85}), solid(kAccent));

    const Wordmark word = wordmark(Frame{{50, baseline}, 2.8});
    canvas.fill(word.letters, solid(kInk));
    canvas.fill(word.dot, solid(kAccent));

    // A voice trace to the right of the name, fading out towards the window's buttons.
    constexpr int kHalfHeights[] = {4, 9, 15, 10, 20, 13, 7, 17, 22, 14, 9, 13, 8, 5, 3};
    const double left = 50 + word.width + 14;
    const double pitch = 6;
    const double middle = baseline - 14;
    const int bars = static_cast<int>(std::size(kHalfHeights));
    for (int i = 0; i < bars; ++i) {
        const double x = left + i * pitch;
        const double h = kHalfHeights[i];
        Colour c = kAccent;
        c.a = 0.95 - 0.75 * i / (bars - 1);
        canvas.fill(segment({x, middle - h}, {x, middle + h}, 1.5), solid(c));
    }
    return canvas.toImage();
}

QImage closeGlyph() {
    Canvas canvas(12, 11);
    const double halfWidth = 1.75;
    const Shape cross =
        unite({segment({0, 0}, {12, 11}, halfWidth), segment({12, 0}, {0, 11}, halfWidth)});
    // Rounding the picture's corners trims the arms' tips, leaving the corner pixels clear.
    canvas.fill(intersect(cross, roundedRect({0, 0}, {12, 11}, 3)), solid(rgb(255, 255, 255)));
    return canvas.toImage();
}

QImage minimizeGlyph() {
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int x = 3; x <= 16; ++x) {
        for (int y = 13; y <= 16; ++y) {
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
        // The faintest possible shadow line under the bar.
        image.setPixel(x, 17, qRgba(255, 255, 255, 1));
    }
    return image;
}

QImage appIcon() {
    Canvas canvas(64, 64);
    canvas.fill(roundedRect({2, 2}, {62, 62}, 14),
                linearGradient({0, 2}, rgb(52, 156, 236), {0, 62}, rgb(0, 96, 178)));
    const Colour white = rgb(255, 255, 255);
    canvas.fill(microphone(Frame{{32, 41}, 1.25}), solid(white));
    const double scale = 0.62;
    const double weight = 1.3;
    const double width = wordmark(Frame{{0, 0}, scale}, weight).width;
    const Wordmark word = wordmark(Frame{{32 - width / 2, 55}, scale}, weight);
    canvas.fill(word.letters, solid(white));
    canvas.fill(word.dot, solid(white));
    return canvas.toImage();
}

}  // namespace makeart
