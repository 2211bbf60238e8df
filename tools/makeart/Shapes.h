// Outlines for the artwork as signed distance functions: negative inside, positive outside, in
// pixels. Anti-aliasing then follows from the distance alone, so the pictures depend only on
// plain double arithmetic and come out the same on every machine.
//
// The shapes made here from lines, arcs and circles also keep their exact outline, so that the
// same drawing can be written as a scalable vector picture.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace makeart {

struct Pt {
    double x = 0;
    double y = 0;
};

// One step along an outline: a straight line, or a circular arc of the given radius.
struct PathStep {
    Pt to;
    double radius = 0;      // 0: a straight line
    bool clockwise = true;  // on screen, where y grows downwards
    bool large = false;     // the arc turns more than half a circle
};

// A closed contour. Contours that run clockwise on screen add area and those that run the other
// way take it away, as the nonzero fill rule counts them.
struct Contour {
    Pt start;
    std::vector<PathStep> steps;
};

using Outline = std::vector<Contour>;

class Shape {
public:
    Shape() = default;
    // A shape known only by its distance function has no outline.
    template <typename Fn, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Fn>, Shape> &&
                                                       std::is_invocable_r_v<double, Fn&, Pt>>>
    Shape(Fn distance) : distance_(std::move(distance)) {}
    Shape(std::function<double(Pt)> distance, std::optional<Outline> outline)
        : distance_(std::move(distance)), outline_(std::move(outline)) {}

    double operator()(Pt p) const { return distance_(p); }
    explicit operator bool() const { return static_cast<bool>(distance_); }

    // Empty when the shape cannot be told as contours (an intersection, a distance of its own).
    const std::optional<Outline>& outline() const { return outline_; }

private:
    std::function<double(Pt)> distance_;
    std::optional<Outline> outline_;
};

// A stroke of radius r along the segment a-b, with round ends.
Shape segment(Pt a, Pt b, double r);

// A stroke of radius r along the circle (centre c, radius R) from direction `from` to direction
// `to`, turning clockwise on screen (y grows downwards), at most half a turn; round ends.
Shape arc(Pt c, double R, Pt from, Pt to, double r);

Shape disc(Pt c, double R);
Shape ring(Pt c, double R, double r);
Shape roundedRect(Pt topLeft, Pt bottomRight, double radius);

Shape unite(std::vector<Shape> parts);
// The outline of the difference is exact where the cut lies inside `from` and its parts do not
// overlap one another; elsewhere only the distance function is.
Shape subtract(Shape from, Shape cut);
// Has no outline.
Shape intersect(Shape a, Shape b);

// The same contour run the other way round.
Contour reversed(const Contour& contour);

// Maps a design drawn in its own units into the picture: unit (u, v) lands on
// (origin.x + u * scale, origin.y + v * scale).
struct Frame {
    Pt origin;
    double scale = 1;
    Pt at(double u, double v) const { return {origin.x + u * scale, origin.y + v * scale}; }
    double len(double units) const { return units * scale; }
};

}  // namespace makeart
