/*
 * Turns filled shapes into SVG text. Each fill appends one path to the body, and a gradient fill
 * first adds its definition to a separate list that the path refers to by id. The document is put
 * together only when asked for, definitions before paths. A shape without an outline adds nothing
 * and marks the picture as failed for good, so the caller should check that state before using the
 * text.
 */
#include "Svg.h"

#include <algorithm>
#include <cmath>

namespace makeart {
namespace {

// Three decimals, no trailing zeros: the same text on every machine.
QString num(double v) {
    QString s = QString::number(v, 'f', 3);
    // The fixed three decimals guarantee a point that stops this loop, so 100 goes from "100.000"
    // to "100." and then "100", keeping its own zeros.
    while (s.endsWith(QLatin1Char('0'))) {
        s.chop(1);
    }
    if (s.endsWith(QLatin1Char('.'))) {
        s.chop(1);
    }
    // Tiny negative values such as -0.0001 round to "-0.000" and would end up as "-0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString point(Pt p) {
    return num(p.x) + QLatin1Char(' ') + num(p.y);
}

// Alpha is left out here and written as a separate opacity by fill. A channel of 0.5 becomes
// 127.5, rounds to 128 and prints as 80.
QString hex(Colour c) {
    const auto channel = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return QStringLiteral("#%1%2%3")
        .arg(channel(c.r), 2, 16, QLatin1Char('0'))
        .arg(channel(c.g), 2, 16, QLatin1Char('0'))
        .arg(channel(c.b), 2, 16, QLatin1Char('0'));
}

QString pathData(const Outline& outline) {
    QString d;
    for (const Contour& contour : outline) {
        d += QLatin1Char('M') + point(contour.start);
        for (const PathStep& step : contour.steps) {
            if (step.radius <= 0) {
                d += QLatin1Char('L') + point(step.to);
            } else {
                // One number serves as both radii. The last flag is 1 for the direction of growing
                // angles, which is clockwise with y downwards, as in PathStep.
                d += QStringLiteral("A%1 %1 0 %2 %3 %4")
                         .arg(num(step.radius))
                         .arg(step.large ? 1 : 0)
                         .arg(step.clockwise ? 1 : 0)
                         .arg(point(step.to));
            }
        }
        d += QLatin1Char('Z');
    }
    return d;
}

}  // namespace

SvgPicture::SvgPicture(int width, int height) : width_(width), height_(height) {}

void SvgPicture::fill(const Shape& shape, const Fill& f) {
    if (!shape.outline()) {
        ok_ = false;
        return;
    }
    QString paint;
    if (f.gradient) {
        // Counting up first gives fill1, fill2 and so on, unique within the picture.
        const QString id = QStringLiteral("fill%1").arg(++gradients_);
        // userSpaceOnUse keeps the end points in the same coordinates as the path. All nine values
        // go in with a single arg call, in the order of their markers.
        defs_ += QStringLiteral(
                     "<linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" "
                     "y1=\"%3\" x2=\"%4\" y2=\"%5\">"
                     "<stop offset=\"0\" stop-color=\"%6\" stop-opacity=\"%7\"/>"
                     "<stop offset=\"1\" stop-color=\"%8\" stop-opacity=\"%9\"/>"
                     "</linearGradient>\n")
                     .arg(id, num(f.p0.x), num(f.p0.y), num(f.p1.x), num(f.p1.y), hex(f.from),
                          num(f.from.a), hex(f.to), num(f.to.a));
        paint = QStringLiteral("fill=\"url(#%1)\"").arg(id);
    } else {
        paint = QStringLiteral("fill=\"%1\"").arg(hex(f.from));
        if (f.from.a < 1) {
            paint += QStringLiteral(" fill-opacity=\"%1\"").arg(num(f.from.a));
        }
    }
    // Paths stay in call order, so later fills paint over earlier ones. No fill rule is written
    // because nonzero, which the contours rely on, is the SVG default.
    body_ += QStringLiteral("<path %1 d=\"%2\"/>\n").arg(paint, pathData(*shape.outline()));
}

QByteArray SvgPicture::toSvg() const {
    QString svg = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                      "viewBox=\"0 0 %1 %2\">\n")
                      .arg(width_)
                      .arg(height_);
    if (!defs_.isEmpty()) {
        svg += QStringLiteral("<defs>\n") + defs_ + QStringLiteral("</defs>\n");
    }
    svg += body_ + QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

}  // namespace makeart
