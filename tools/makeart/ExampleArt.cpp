#include "ExampleArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"

namespace makeart {
namespace {

// A convex polygon, corners in clockwise order on screen: the largest of the distances to the
// lines of its edges, which is the true distance inside and close to it just outside.
Shape convexPolygon(std::vector<Pt> corners) {
    return [corners = std::move(corners)](Pt p) {
        double d = -1e9;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Pt a = corners[i];
            const Pt b = corners[(i + 1) % corners.size()];
            const double ex = b.x - a.x;
            const double ey = b.y - a.y;
            const double len = std::sqrt(ex * ex + ey * ey);
            // Outward normal of a clockwise edge (y grows downwards).
            d = std::max(d, ((p.x - a.x) * -ey + (p.y - a.y) * ex) / -len);
        }
        return d;
    };
}

// A power sign centred on c: a broken ring open at the top and a bar through the gap.
Shape powerSign(Pt c, double R, double r) {
    const double s = 0.5;
    const double k = 0.866;
    return unite({arc(c, R, {s, -k}, {0, 1}, r), arc(c, R, {0, 1}, {-s, -k}, r),
                  segment({c.x, c.y - R - r * 0.6}, {c.x, c.y - R * 0.25}, r)});
}

}  // namespace

QImage examplePlain() {
    Canvas canvas(64, 64);
    canvas.fill(roundedRect({0, 0}, {64, 64}, 16),
                linearGradient({0, 0}, rgb(46, 160, 150), {0, 64}, rgb(28, 110, 120)));
    canvas.fill(convexPolygon({{24, 17}, {47, 32}, {24, 47}}), solid(rgb(224, 216, 190)));
    return canvas.toImage();
}

QImage exampleTip() {
    Canvas canvas(64, 64);
    const Colour amber = rgb(222, 150, 48);
    canvas.fill(unite({disc({32, 28}, 25), convexPolygon({{14, 40}, {28, 50}, {8, 60}})}),
                solid(amber));
    const Colour ink = rgb(52, 40, 30);
    canvas.fill(disc({32, 15.5}, 3.6), solid(ink));
    canvas.fill(segment({32, 24}, {32, 41}, 3.2), solid(ink));
    return canvas.toImage();
}

QImage exampleToggle() {
    Canvas canvas(64, 64);
    canvas.fill(disc({32, 32}, 29), solid(rgb(70, 78, 112)));
    canvas.fill(powerSign({32, 34}, 13, 2.6), solid(rgb(170, 180, 205)));
    return canvas.toImage();
}

QImage exampleToggleOn() {
    Canvas canvas(56, 56);
    canvas.fill(disc({28, 28}, 26), solid(rgb(226, 190, 60)));
    canvas.fill(powerSign({28, 30}, 11.5, 2.4), solid(rgb(120, 80, 10)));
    return canvas.toImage();
}

QImage exampleDisabled() {
    Canvas canvas(64, 64);
    const Shape apple = unite({disc({24, 38}, 18), disc({40, 38}, 18), disc({32, 44}, 17)});
    canvas.fill(subtract(apple, disc({32, 18}, 5)), solid(rgb(210, 50, 50)));
    canvas.fill(segment({32, 22}, {34, 10}, 1.6), solid(rgb(110, 70, 30)));
    canvas.fill(convexPolygon({{35, 15}, {48, 6}, {52, 10}, {40, 19}}), solid(rgb(60, 170, 70)));
    return canvas.toImage();
}

}  // namespace makeart
