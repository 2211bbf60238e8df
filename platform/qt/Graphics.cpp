/*
 * Loads pictures into bitmaps and paints them on a device context through that context's own
 * QPainter. Both loaders end in one helper that turns a failed decode into a null pointer, and a
 * bitmap converts its picture to ARGB32 when it is made, ready for drawing by alpha. The drawing
 * calls report bad arguments and an unusable context by status, while an empty area counts as
 * success.
 */
#include "platform/Graphics.h"

#include <QImageReader>

#include "platform/Resources.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/ImageQt.h"
#include "platform/qt/QtTypes.h"

namespace platform {

namespace {

std::unique_ptr<Bitmap> Decoded(CImage image) {
    if (image.IsNull()) {
        return nullptr;
    }
    // A file named for a denser screen ("@2x") must not change the size the button sees.
    image.SetDevicePixelRatio(1.0);
    return std::make_unique<Bitmap>(image);
}

// The painter of a context, set to blend by the image's alpha.
QPainter* BlendingPainter(CDC* dc) {
    if (dc == nullptr || !dc->IsValid()) {
        return nullptr;
    }
    QPainter* painter = ToPainter(dc->GetSafeHdc());
    // The mode stays set on the context's painter after the drawing call returns.
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return painter;
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::FromFile(const CString& fileName) {
    if (fileName.empty()) {
        return nullptr;
    }
    QImageReader reader(ToQString(fileName));
    return Decoded(FromQImage(reader.read()));
}

std::unique_ptr<Bitmap> Bitmap::FromResource(int id, const CString& type) {
    const std::string bytes = FindResource(id, type);
    return bytes.empty() ? nullptr : Decoded(DecodePicture(bytes));
}

Bitmap::Bitmap(const CImage& image) : image_(image) {
    // A null picture passes through unchanged, since ConvertTo skips it.
    image_.ConvertTo(CImage::Format::Argb32);
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorAdjustType,
                                       ColorMatrixFlags) {
    if (matrix == nullptr) {
        return InvalidParameter;
    }
    // Copied, so the caller's matrix need not outlive this call; a refused null leaves the earlier
    // matrix in place.
    matrix_ = *matrix;
    return Ok;
}

Status Graphics::DrawImage(const Bitmap* image, int x, int y) {
    if (image == nullptr) {
        return InvalidParameter;
    }
    QPainter* painter = BlendingPainter(dc_);
    if (painter == nullptr) {
        return GenericError;
    }
    painter->drawImage(QPoint(x, y), ToQImage(image->Image()));
    return Ok;
}

Status Graphics::DrawImage(const Bitmap* image, const Rect& destination, int srcX, int srcY,
                           int srcWidth, int srcHeight, Unit srcUnit,
                           const ImageAttributes* attributes) {
    if (image == nullptr || srcUnit != UnitPixel) {
        return InvalidParameter;
    }
    QPainter* painter = BlendingPainter(dc_);
    if (painter == nullptr) {
        return GenericError;
    }
    if (srcWidth < 1 || srcHeight < 1 || destination.Width < 1 || destination.Height < 1) {
        return Ok;  // nothing to draw
    }
    const QImage& whole = ToQImage(image->Image());
    const QRect source(srcX, srcY, srcWidth, srcHeight);
    // The source may reach beyond the picture; only the overlap is drawn, at its proportional
    // place. With srcX -2, srcWidth 10, a picture 8 wide and a destination 20 wide, the overlap is
    // 8 wide, sx is 2, and the target starts 4 to the right and is 16 wide.
    const QRect inside = source & whole.rect();
    if (inside.isEmpty()) {
        return Ok;
    }
    // Cutting first means the matrix recolours only the pixels drawn, and the bitmap itself keeps
    // its colours.
    CImage part = image->Image().Copy(FromQRect(inside));
    if (attributes != nullptr && attributes->GetColorMatrix() != nullptr) {
        part = ApplyColorMatrix(*attributes->GetColorMatrix(), part);
    }
    const QImage& drawn = ToQImage(part);
    // Scaled by the size asked for, not the clipped one, else a clipped picture would be stretched
    // to fill the destination.
    const double sx = static_cast<double>(destination.Width) / srcWidth;
    const double sy = static_cast<double>(destination.Height) / srcHeight;
    const QRectF target(destination.X + (inside.x() - srcX) * sx,
                        destination.Y + (inside.y() - srcY) * sy, inside.width() * sx,
                        inside.height() * sy);
    // At one to one the pixels go out unscaled, without smoothing.
    if (target.size() == QSizeF(drawn.size())) {
        painter->drawImage(target.topLeft(), drawn);
    } else {
        // Saved so that the smoothing hint does not carry over to later drawing on this painter.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, drawn);
        painter->restore();
    }
    return Ok;
}

}  // namespace platform
