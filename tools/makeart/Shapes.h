// Outlines for the artwork as signed distance functions: negative inside, positive outside, in
// pixels. Anti-aliasing then follows from the distance alone, so the pictures depend only on
// plain double arithmetic and come out the same on every machine.
#pragma once

#include <functional>
#include <vector>

namespace makeart {

struct Pt {
    double x = 0;
    double y = 0;
};

using Shape = std::function<double(Pt)>;

// A stroke of radius r along the segment a-b, with round ends.
Shape segment(Pt a, Pt b, double r);

// A stroke of radius r along the circle (centre c, radius R) from direction `from` to direction
// `to`, turning clockwise on screen (y grows downwards), at most half a turn; round ends.
Shape arc(Pt c, double R, Pt from, Pt to, double r);

Shape disc(Pt c, double R);
Shape ring(Pt c, double R, double r);
Shape roundedRect(Pt topLeft, Pt bottomRight, double radius);

Shape unite(std::vector<Shape> parts);
Shape subtract(Shape from, Shape cut);
Shape intersect(Shape a, Shape b);

// Maps a design drawn in its own units into the picture: unit (u, v) lands on
// (origin.x + u * scale, origin.y + v * scale).
struct Frame {
    Pt origin;
    double scale = 1;
    Pt at(double u, double v) const { return {origin.x + u * scale, origin.y + v * scale}; }
    double len(double units) const { return units * scale; }
};

}  // namespace makeart
