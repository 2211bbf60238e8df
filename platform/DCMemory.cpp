// Memory contexts and their bitmaps, block copies, and what a context can say about itself.
#include "platform/DC.h"

#include <algorithm>

namespace platform {

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    image_.reset();
    if (width < 1 || height < 1) {
        return FALSE;
    }
    // Opaque, as the framework's compatible bitmaps are and as an X11 window's backing store is,
    // so that a block copy onto a window is a plain copy of rows.
    auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull()) {
        return FALSE;  // more than the image allocator allows
    }
    // A new bitmap holds black, as the framework's do; nothing undefined reaches the screen.
    image->fill(qRgb(0, 0, 0));
    image_ = std::move(image);
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    if (image_ == nullptr) {
        return FALSE;
    }
    image_.reset();
    return TRUE;
}

CDC::~CDC() {
    DeleteDC();
}

BOOL CDC::Attach(QPainter* painter) {
    if (painter_ != nullptr || painter == nullptr) {
        return FALSE;
    }
    painter_ = painter;
    return TRUE;
}

QPainter* CDC::Detach() {
    if (memoryPainter_ != nullptr) {
        return nullptr;  // a memory context is this object's own; DeleteDC releases it
    }
    return std::exchange(painter_, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    if (painter_ != nullptr) {
        return FALSE;
    }
    memoryPainter_ = std::make_unique<QPainter>();
    painter_ = memoryPainter_.get();
    windowOrg_ = CPoint();
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (memoryPainter_ == nullptr) {
        return FALSE;
    }
    if (memoryPainter_->isActive()) {
        memoryPainter_->end();
    }
    memoryPainter_.reset();
    painter_ = nullptr;
    surface_.reset();
    previousSelection_.image_.reset();
    windowOrg_ = CPoint();
    return TRUE;
}

void CDC::BeginOnSurface() {
    if (surface_ == nullptr || surface_->isNull() || !memoryPainter_->begin(surface_.get())) {
        return;
    }
    const QSize size = surface_->size();
    memoryPainter_->setViewport(QRect(QPoint(), size));
    memoryPainter_->setWindow(QRect(ToQPoint(windowOrg_), size));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (memoryPainter_ == nullptr || (bitmap != nullptr && bitmap->image_ == nullptr)) {
        return nullptr;
    }
    std::shared_ptr<QImage> next = bitmap != nullptr ? bitmap->image_ : nullptr;
    if (next != nullptr && next != surface_ && next->paintingActive()) {
        return nullptr;  // one painter per picture
    }
    if (memoryPainter_->isActive()) {
        memoryPainter_->end();
    }
    previousSelection_.image_ = std::exchange(surface_, std::move(next));
    BeginOnSurface();
    return previousSelection_.image_ != nullptr ? &previousSelection_ : nullptr;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint previous = std::exchange(windowOrg_, CPoint(x, y));
    if (IsValid()) {
        painter_->setWindow(QRect(ToQPoint(windowOrg_), painter_->viewport().size()));
    }
    return previous;
}

int CDC::GetClipBox(CRect* rect) const {
    if (!IsValid()) {
        *rect = CRect();
        return RGN_ERROR;
    }
    const QPaintDevice* device = painter_->device();
    QRectF box = painter_->combinedTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
    if (painter_->hasClipping()) {
        box &= painter_->clipBoundingRect();
    }
    const QRect whole = box.toAlignedRect();
    *rect = whole.isEmpty() ? CRect() : platform::FromQRect(whole);
    return whole.isEmpty() ? NULLREGION : SIMPLEREGION;
}

const QImage* CDC::SourceImage(QPoint* deviceOrigin) const {
    if (memoryPainter_ != nullptr) {
        *deviceOrigin = -ToQPoint(windowOrg_);
        return surface_.get();
    }
    if (!IsValid() || painter_->device()->devType() != QInternal::Image) {
        return nullptr;
    }
    const QTransform toDevice = painter_->combinedTransform();
    if (toDevice.type() > QTransform::TxTranslate) {
        return nullptr;  // a scaled or turned context has no pixel-for-pixel source
    }
    *deviceOrigin = toDevice.map(QPointF(0, 0)).toPoint();
    return static_cast<const QImage*>(painter_->device());
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
    if (rop != SRCCOPY || !IsValid() || source == nullptr || width < 1 || height < 1) {
        return FALSE;
    }
    QPoint origin;
    const QImage* picture = source->SourceImage(&origin);
    if (picture == nullptr) {
        return FALSE;
    }
    // The part of the wanted rectangle that lies on the picture.
    const QSize size = picture->size();
    const int left = xSrc + origin.x();
    const int top = ySrc + origin.y();
    const int fromLeft = std::max(left, 0);
    const int fromTop = std::max(top, 0);
    const int fromRight = std::min(left + width, size.width());
    const int fromBottom = std::min(top + height, size.height());
    if (fromRight <= fromLeft || fromBottom <= fromTop) {
        return TRUE;
    }
    const QRect from(fromLeft, fromTop, fromRight - fromLeft, fromBottom - fromTop);
    const QPoint to(x + fromLeft - left, y + fromTop - top);
    // Two contexts that draw through one painter draw on one picture: copy it first, as the
    // two areas may overlap.
    if (source->painter_ == painter_) {
        const QImage part = picture->copy(from);
        return BitBltImage(to, part, part.rect(), true);
    }
    return BitBltImage(to, *picture, from, from.size() == size);
}

BOOL CDC::BitBltImage(const QPoint& to, const QImage& picture, const QRect& from, bool whole) {
    // An opaque picture drawn over replaces what was there: the painter copies its rows as they
    // are, with no change of state to make and undo.
    if (picture.format() == QImage::Format_RGB32 &&
        painter_->compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter_->opacity() == 1.0) {
        if (whole) {
            painter_->drawImage(to, picture);
        } else {
            painter_->drawImage(to, picture, from);
        }
        return TRUE;
    }
    const QPainter::CompositionMode mode = painter_->compositionMode();
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(to, picture, from);
    painter_->setCompositionMode(mode);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
    QPoint origin;
    const QImage* picture = SourceImage(&origin);
    const QPoint at = QPoint(x, y) + origin;
    if (picture == nullptr || !picture->rect().contains(at)) {
        return CLR_INVALID;
    }
    return FromQColor(QColor::fromRgb(picture->pixel(at)));
}

}  // namespace platform
