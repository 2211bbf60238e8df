// A picture being drawn: premultiplied colour in doubles, laid down shape by shape with source-over
// blending, and turned into 8-bit straight-alpha pixels only once at the end, so that rounding
// happens in one place.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>
#include <vector>

#include "Shapes.h"

namespace makeart {

// Straight (not premultiplied) colour, each channel 0..1.
struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

Colour rgb(int r, int g, int b, double a = 1.0);
Colour mix(Colour c0, Colour c1, double t);

using Paint = std::function<Colour(Pt)>;

Paint solid(Colour c);
// Colour running from c0 at p0 to c1 at p1, constant beyond either end.
Paint linearGradient(Pt p0, Colour c0, Pt p1, Colour c1);

class Canvas {
public:
    Canvas(int width, int height);

    // Nothing is drawn outside this rectangle, whatever the shapes say.
    void setClip(const QRect& clip);

    void fill(const Shape& shape, const Paint& paint);
    // Takes coverage away from everything drawn so far, leaving holes in the picture.
    void cut(const Shape& shape);

    // Format_ARGB32; fully transparent pixels come out as 0,0,0,0.
    QImage toImage() const;

private:
    struct Pixel {
        double r = 0, g = 0, b = 0, a = 0;
    };
    template <typename Fn>
    void forEachCovered(const Shape& shape, Fn fn);

    int width_;
    int height_;
    QRect clip_;
    std::vector<Pixel> pixels_;
};

}  // namespace makeart
