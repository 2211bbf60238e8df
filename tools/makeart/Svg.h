// Writes a drawing as an SVG document of filled paths, for the scalable icon. Every shape is
// written from its exact outline, with no masks or filters, so that any icon renderer draws it.
#pragma once

#include <QByteArray>
#include <QString>

#include "Surface.h"

namespace makeart {

class SvgPicture final : public Surface {
public:
    SvgPicture(int width, int height);

    // A shape without an outline cannot be written; the picture remembers the failure.
    void fill(const Shape& shape, const Fill& fill) override;
    bool ok() const { return ok_; }

    QByteArray toSvg() const;

private:
    int width_;
    int height_;
    int gradients_ = 0;
    bool ok_ = true;
    QString defs_;
    QString body_;
};

}  // namespace makeart
