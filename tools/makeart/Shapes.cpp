#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace makeart {
namespace {

double length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

double cross(Pt a, Pt b) {
    return a.x * b.y - a.y * b.x;
}

Pt unit(Pt v) {
    const double l = length(v.x, v.y);
    return {v.x / l, v.y / l};
}

}  // namespace

Shape segment(Pt a, Pt b, double r) {
    return [=](Pt p) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double px = p.x - a.x;
        const double py = p.y - a.y;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
        return length(px - t * dx, py - t * dy) - r;
    };
}

Shape arc(Pt c, double R, Pt from, Pt to, double r) {
    const Pt s = unit(from);
    const Pt e = unit(to);
    const Pt ends[2] = {{c.x + s.x * R, c.y + s.y * R}, {c.x + e.x * R, c.y + e.y * R}};
    return [=](Pt p) {
        const Pt d{p.x - c.x, p.y - c.y};
        if (cross(s, d) >= 0 && cross(d, e) >= 0) {
            return std::abs(length(d.x, d.y) - R) - r;
        }
        const double d0 = length(p.x - ends[0].x, p.y - ends[0].y);
        const double d1 = length(p.x - ends[1].x, p.y - ends[1].y);
        return std::min(d0, d1) - r;
    };
}

Shape disc(Pt c, double R) {
    return [=](Pt p) { return length(p.x - c.x, p.y - c.y) - R; };
}

Shape ring(Pt c, double R, double r) {
    return [=](Pt p) { return std::abs(length(p.x - c.x, p.y - c.y) - R) - r; };
}

Shape roundedRect(Pt topLeft, Pt bottomRight, double radius) {
    const Pt centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    const Pt half{(bottomRight.x - topLeft.x) / 2 - radius,
                  (bottomRight.y - topLeft.y) / 2 - radius};
    return [=](Pt p) {
        const double qx = std::abs(p.x - centre.x) - half.x;
        const double qy = std::abs(p.y - centre.y) - half.y;
        const double outside = length(std::max(qx, 0.0), std::max(qy, 0.0));
        const double inside = std::min(std::max(qx, qy), 0.0);
        return outside + inside - radius;
    };
}

Shape unite(std::vector<Shape> parts) {
    return [parts = std::move(parts)](Pt p) {
        double d = 1e9;
        for (const Shape& s : parts) {
            d = std::min(d, s(p));
        }
        return d;
    };
}

Shape subtract(Shape from, Shape cut) {
    return
        [from = std::move(from), cut = std::move(cut)](Pt p) { return std::max(from(p), -cut(p)); };
}

Shape intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Pt p) { return std::max(a(p), b(p)); };
}

}  // namespace makeart
