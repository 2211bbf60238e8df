/*
 * Builds each shape in two forms that must describe the same area: a distance function, which is
 * called point by point, and a list of closed contours. The basic shapes write their contours
 * clockwise and reverse those that bound a hole. The combining functions merge distances with min
 * or max and join the contour lists, giving up the outline where it cannot be had. The distance
 * functions own copies of what they need, so a shape outlives its inputs.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace makeart {
namespace {

double length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// Positive when b lies clockwise of a on screen, by less than half a turn: right (1, 0) and down
// (0, 1) give 1.
double cross(Pt a, Pt b) {
    return a.x * b.y - a.y * b.x;
}

// v must not be zero, as its length is the divisor.
Pt unit(Pt v) {
    const double l = length(v.x, v.y);
    return {v.x / l, v.y / l};
}

Pt along(Pt from, Pt direction, double distance) {
    return {from.x + direction.x * distance, from.y + direction.y * distance};
}

PathStep lineTo(Pt to) {
    return {to, 0, true, false};
}

// The large flag is always false, so callers must keep each arc to half a turn at most.
PathStep arcTo(Pt to, double radius, bool clockwise = true) {
    return {to, radius, clockwise, false};
}

// Two half turns, because an arc that ends where it starts would not define a circle.
Contour circle(Pt c, double R) {
    return {{c.x + R, c.y}, {arcTo({c.x - R, c.y}, R), arcTo({c.x + R, c.y}, R)}};
}

}  // namespace

// Each reversed step leads to the point its original came from. A start A with steps to B and C
// becomes a start C with steps to B and A; radii stay and turning directions flip.
Contour reversed(const Contour& contour) {
    Contour back;
    back.start = contour.steps.empty() ? contour.start : contour.steps.back().to;
    for (auto i = contour.steps.size(); i-- > 0;) {
        const PathStep& step = contour.steps[i];
        const Pt to = i == 0 ? contour.start : contour.steps[i - 1].to;
        back.steps.push_back({to, step.radius, !step.clockwise, step.large});
    }
    return back;
}

Shape segment(Pt a, Pt b, double r) {
    Outline outline;
    // Equal ends have no direction for unit to work out, so the stroke becomes a plain circle.
    if (a.x == b.x && a.y == b.y) {
        outline.push_back(circle(a, r));
    } else {
        // Round the stroke clockwise: along one side, round the far end, back, round the near end.
        const Pt d = unit({b.x - a.x, b.y - a.y});
        // For a stroke running right, d is (1, 0) and side is (0, -1), the upper edge on screen;
        // starting there makes the contour clockwise.
        const Pt side{d.y, -d.x};
        const Pt other{-side.x, -side.y};
        outline.push_back({along(a, side, r),
                           {lineTo(along(b, side, r)), arcTo(along(b, other, r), r),
                            lineTo(along(a, other, r)), arcTo(along(a, side, r), r)}});
    }
    return Shape(
        [=](Pt p) {
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double px = p.x - a.x;
            const double py = p.y - a.y;
            const double len2 = dx * dx + dy * dy;
            // t is the nearest point's place along the segment, held between the ends. From (0, 0)
            // to (10, 0), the point (13, 4) gives 1.3, cut to 1, and so a distance of 5 - r.
            const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            return length(px - t * dx, py - t * dy) - r;
        },
        std::move(outline));
}

Shape arc(Pt c, double R, Pt from, Pt to, double r) {
    const Pt s = unit(from);
    const Pt e = unit(to);
    const Pt ends[2] = {{c.x + s.x * R, c.y + s.y * R}, {c.x + e.x * R, c.y + e.y * R}};
    // Out along the outer edge, round the far end, back along the inner edge, round the near end.
    Outline outline{{along(c, s, R + r),
                     {arcTo(along(c, e, R + r), R + r), arcTo(along(c, e, R - r), r),
                      arcTo(along(c, s, R - r), R - r, false), arcTo(along(c, s, R + r), r)}}};
    return Shape(
        [=](Pt p) {
            const Pt d{p.x - c.x, p.y - c.y};
            // Both tests hold only for directions clockwise from s and not beyond e. This works up
            // to half a turn; elsewhere the nearer round end decides.
            if (cross(s, d) >= 0 && cross(d, e) >= 0) {
                return std::abs(length(d.x, d.y) - R) - r;
            }
            const double d0 = length(p.x - ends[0].x, p.y - ends[0].y);
            const double d1 = length(p.x - ends[1].x, p.y - ends[1].y);
            return std::min(d0, d1) - r;
        },
        std::move(outline));
}

Shape disc(Pt c, double R) {
    return Shape([=](Pt p) { return length(p.x - c.x, p.y - c.y) - R; }, Outline{circle(c, R)});
}

Shape ring(Pt c, double R, double r) {
    return Shape([=](Pt p) { return std::abs(length(p.x - c.x, p.y - c.y) - R) - r; },
                 Outline{circle(c, R + r), reversed(circle(c, R - r))});
}

Shape roundedRect(Pt topLeft, Pt bottomRight, double radius) {
    const Pt centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    // Half the size of the rectangle left after taking the radius off every side. An 8 x 14 box
    // with radius 4 gives 0 and 3, and its centre then measures -4. The radius must not exceed
    // half the shorter side.
    const Pt half{(bottomRight.x - topLeft.x) / 2 - radius,
                  (bottomRight.y - topLeft.y) / 2 - radius};
    const double l = topLeft.x, t = topLeft.y, r = bottomRight.x, b = bottomRight.y;
    const Outline outline{
        {{l + radius, t},
         {lineTo({r - radius, t}), arcTo({r, t + radius}, radius), lineTo({r, b - radius}),
          arcTo({r - radius, b}, radius), lineTo({l + radius, b}), arcTo({l, b - radius}, radius),
          lineTo({l, t + radius}), arcTo({l + radius, t}, radius)}}};
    return Shape(
        [=](Pt p) {
            const double qx = std::abs(p.x - centre.x) - half.x;
            const double qy = std::abs(p.y - centre.y) - half.y;
            const double outside = length(std::max(qx, 0.0), std::max(qy, 0.0));
            const double inside = std::min(std::max(qx, qy), 0.0);
            return outside + inside - radius;
        },
        outline);
}

Shape unite(std::vector<Shape> parts) {
    // Overlapping clockwise contours count as one area under the nonzero rule.
    std::optional<Outline> outline = Outline{};
    for (const Shape& part : parts) {
        // One part without an outline leaves the whole union without one, rather than with a part
        // silently absent.
        if (!part.outline()) {
            outline.reset();
            break;
        }
        outline->insert(outline->end(), part.outline()->begin(), part.outline()->end());
    }
    return Shape(
        [parts = std::move(parts)](Pt p) {
            double d = 1e9;
            for (const Shape& s : parts) {
                d = std::min(d, s(p));
            }
            return d;
        },
        std::move(outline));
}

Shape subtract(Shape from, Shape cut) {
    std::optional<Outline> outline;
    // The contours are copied before both shapes are moved into the distance function below. A
    // reversed contour lowers the winding count from 1 to 0; where two cut parts overlap it would
    // reach -1, which the nonzero rule fills again.
    if (from.outline() && cut.outline()) {
        outline = *from.outline();
        for (const Contour& contour : *cut.outline()) {
            outline->push_back(reversed(contour));
        }
    }
    return Shape(
        [from = std::move(from), cut = std::move(cut)](Pt p) { return std::max(from(p), -cut(p)); },
        std::move(outline));
}

Shape intersect(Shape a, Shape b) {
    // Converts through the constructor that takes only a distance, which leaves the outline empty.
    return [a = std::move(a), b = std::move(b)](Pt p) { return std::max(a(p), b(p)); };
}

}  // namespace makeart
