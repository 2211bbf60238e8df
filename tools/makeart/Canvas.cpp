#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace makeart {

Colour rgb(int r, int g, int b, double a) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

Colour mix(Colour c0, Colour c1, double t) {
    return {c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t,
            c0.a + (c1.a - c0.a) * t};
}

Paint solid(Colour c) {
    return [c](Pt) { return c; };
}

Paint linearGradient(Pt p0, Colour c0, Pt p1, Colour c1) {
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const double len2 = dx * dx + dy * dy;
    return [=](Pt p) {
        const double t = std::clamp(((p.x - p0.x) * dx + (p.y - p0.y) * dy) / len2, 0.0, 1.0);
        return mix(c0, c1, t);
    };
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      clip_(0, 0, width, height),
      pixels_(static_cast<size_t>(width) * height) {}

void Canvas::setClip(const QRect& clip) {
    clip_ = clip & QRect(0, 0, width_, height_);
}

template <typename Fn>
void Canvas::forEachCovered(const Shape& shape, Fn fn) {
    for (int y = clip_.top(); y <= clip_.bottom(); ++y) {
        for (int x = clip_.left(); x <= clip_.right(); ++x) {
            const Pt centre{x + 0.5, y + 0.5};
            // A one-pixel ramp across the outline: the fraction of a pixel that a straight edge
            // at this distance would cover.
            const double coverage = std::clamp(0.5 - shape(centre), 0.0, 1.0);
            if (coverage > 0) {
                fn(pixels_[static_cast<size_t>(y) * width_ + x], centre, coverage);
            }
        }
    }
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    forEachCovered(shape, [&](Pixel& px, Pt centre, double coverage) {
        const Colour c = paint(centre);
        const double a = c.a * coverage;
        const double keep = 1 - a;
        px.r = c.r * a + px.r * keep;
        px.g = c.g * a + px.g * keep;
        px.b = c.b * a + px.b * keep;
        px.a = a + px.a * keep;
    });
}

void Canvas::cut(const Shape& shape) {
    forEachCovered(shape, [](Pixel& px, Pt, double coverage) {
        const double keep = 1 - coverage;
        px.r *= keep;
        px.g *= keep;
        px.b *= keep;
        px.a *= keep;
    });
}

QImage Canvas::toImage() const {
    QImage image(width_, height_, QImage::Format_ARGB32);
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const Pixel& px = pixels_[static_cast<size_t>(y) * width_ + x];
            const int a = static_cast<int>(std::lround(std::clamp(px.a, 0.0, 1.0) * 255));
            if (a == 0) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            const auto channel = [&](double premultiplied) {
                return static_cast<int>(
                    std::lround(std::clamp(premultiplied / px.a, 0.0, 1.0) * 255));
            };
            line[x] = qRgba(channel(px.r), channel(px.g), channel(px.b), a);
        }
    }
    return image;
}

}  // namespace makeart
