// The picture of the platform as a QImage, for the Qt backend and the tests that look behind it.
// A CImage holds a QImage; both share the pixels, as QImage copies do.
#pragma once

#include <QImage>

#include "platform/Image.h"

namespace platform {

struct CImage::Impl {
    QImage image;
};

struct ImageAccess {
    static CImage::Impl* Get(const CImage& picture) { return picture.impl_.get(); }
    static void Set(CImage& picture, QImage image);
};

// A null QImage for a null picture.
inline const QImage& ToQImage(const CImage& picture) {
    static const QImage kNull;
    const CImage::Impl* impl = ImageAccess::Get(picture);
    return impl != nullptr ? impl->image : kNull;
}
// The QImage itself, to paint into; made (null) when the picture has none yet.
QImage& ToQImage(CImage& picture);

// Shares the pixels. A picture in a format other than 32-bit RGB or ARGB is converted to one.
CImage FromQImage(QImage image);

QImage::Format ToQImageFormat(CImage::Format format);

}  // namespace platform
