#include "Artwork.h"

#include <iterator>

#include "Canvas.h"
#include "Emblems.h"
#include "Surface.h"
#include "Svg.h"

namespace makeart {
namespace {

const Colour kInk = rgb(238, 238, 242);
const Colour kAccent = rgb(64, 164, 240);

}  // namespace

QImage titleBanner(int scale) {
    const double k = scale;
    Canvas canvas(397 * scale, 89 * scale);
    // The window paints the banner at (5, 7); this keeps it inside the frame and above the
    // address box and the button.
    canvas.setClip(QRect(QPoint(1 * scale, 2 * scale), QPoint(377 * scale - 1, 74 * scale - 1)));

    const double baseline = 56 * k;
    canvas.fill(microphone(Frame{{22 * k, baseline}, 1.85 * k}), solid(kAccent));

    const Wordmark word = wordmark(Frame{{50 * k, baseline}, 2.8 * k});
    canvas.fill(word.letters, solid(kInk));
    canvas.fill(word.dot, solid(kAccent));

    // A voice trace to the right of the name, fading out towards the window's buttons.
    constexpr int kHalfHeights[] = {4, 9, 15, 10, 20, 13, 7, 17, 22, 14, 9, 13, 8, 5, 3};
    const double left = 50 * k + word.width + 14 * k;
    const double pitch = 6 * k;
    const double middle = baseline - 14 * k;
    const int bars = static_cast<int>(std::size(kHalfHeights));
    for (int i = 0; i < bars; ++i) {
        const double x = left + i * pitch;
        const double h = kHalfHeights[i] * k;
        Colour c = kAccent;
        c.a = 0.95 - 0.75 * i / (bars - 1);
        canvas.fill(segment({x, middle - h}, {x, middle + h}, 1.5 * k), solid(c));
    }
    return canvas.toImage();
}

QImage closeGlyph(int scale) {
    const double k = scale;
    Canvas canvas(12 * scale, 11 * scale);
    const double halfWidth = 1.75 * k;
    const Pt far{12 * k, 11 * k};
    const Shape cross =
        unite({segment({0, 0}, far, halfWidth), segment({far.x, 0}, {0, far.y}, halfWidth)});
    // Rounding the picture's corners trims the arms' tips, leaving the corner pixels clear.
    canvas.fill(intersect(cross, roundedRect({0, 0}, far, 3 * k)), solid(rgb(255, 255, 255)));
    return canvas.toImage();
}

QImage minimizeGlyph(int scale) {
    QImage image(20 * scale, 20 * scale, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int x = 3 * scale; x < 17 * scale; ++x) {
        for (int y = 13 * scale; y < 17 * scale; ++y) {
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
        // The faintest possible shadow line under the bar.
        for (int y = 17 * scale; y < 18 * scale; ++y) {
            image.setPixel(x, y, qRgba(255, 255, 255, 1));
        }
    }
    return image;
}

namespace {

// The icon in a square of `size` units: the same design at every size, with heavier lettering
// where it gets small.
void drawAppIcon(Surface& surface, int size) {
    const double k = size / 64.0;
    surface.fill(roundedRect({2 * k, 2 * k}, {62 * k, 62 * k}, 14 * k),
                 Fill::linear({0, 2 * k}, rgb(52, 156, 236), {0, 62 * k}, rgb(0, 96, 178)));
    const Fill white = Fill::solid(rgb(255, 255, 255));
    surface.fill(microphone(Frame{{32 * k, 41 * k}, 1.25 * k}), white);
    const double scale = 0.62 * k;
    const double weight = size < 64 ? 1.6 : 1.3;
    const double width = wordmark(Frame{{0, 0}, scale}, weight).width;
    const Wordmark word = wordmark(Frame{{32 * k - width / 2, 55 * k}, scale}, weight);
    surface.fill(word.letters, white);
    surface.fill(word.dot, white);
}

}  // namespace

QImage appIcon(int size) {
    Canvas canvas(size, size);
    CanvasSurface surface(canvas);
    drawAppIcon(surface, size);
    return canvas.toImage();
}

QByteArray appIconSvg() {
    SvgPicture svg(64, 64);
    drawAppIcon(svg, 64);
    return svg.ok() ? svg.toSvg() : QByteArray();
}

}  // namespace makeart
