// Something the artwork is painted on: a picture of pixels or a scalable vector picture. A drawing
// written against it comes out the same in both.
#pragma once

#include "Canvas.h"
#include "Shapes.h"

namespace makeart {

// One colour, or a colour running from `from` at p0 to `to` at p1 (constant beyond either end).
struct Fill {
    Colour from;
    Colour to;
    Pt p0;
    Pt p1;
    bool gradient = false;

    static Fill solid(Colour c) { return {c, c, {}, {}, false}; }
    static Fill linear(Pt p0, Colour c0, Pt p1, Colour c1) { return {c0, c1, p0, p1, true}; }
};

class Surface {
public:
    virtual ~Surface() = default;
    virtual void fill(const Shape& shape, const Fill& fill) = 0;
};

// Paints on a canvas of pixels.
class CanvasSurface final : public Surface {
public:
    explicit CanvasSurface(Canvas& canvas) : canvas_(canvas) {}
    void fill(const Shape& shape, const Fill& f) override {
        canvas_.fill(shape, f.gradient ? linearGradient(f.p0, f.from, f.p1, f.to) : solid(f.from));
    }

private:
    Canvas& canvas_;
};

}  // namespace makeart
