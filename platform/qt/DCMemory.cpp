// Memory contexts and their bitmaps, block copies, and what a context can say about itself.
#include <algorithm>

#include "platform/qt/DCMemoryQt.h"
#include "platform/qt/ImageQt.h"
#include "platform/qt/QtTypes.h"

namespace platform {

const QImage* ToQImage(const CBitmap& bitmap) {
    const CImage* pixels = bitmap.GetPixels();
    return pixels != nullptr ? &ToQImage(*pixels) : nullptr;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    pixels_.reset();
    if (width < 1 || height < 1) {
        return FALSE;
    }
    // Opaque, as the framework's compatible bitmaps are and as an X11 window's backing store is,
    // so that a block copy onto a window is a plain copy of rows.
    auto pixels = std::make_shared<CImage>(width, height, CImage::Format::Rgb32);
    if (pixels->IsNull()) {
        return FALSE;  // more than the image allocator allows
    }
    // A new bitmap holds black, as the framework's do; nothing undefined reaches the screen.
    pixels->Fill(0xFF000000);
    pixels_ = std::move(pixels);
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    if (pixels_ == nullptr) {
        return FALSE;
    }
    pixels_.reset();
    return TRUE;
}

CDC::CDC() = default;

CDC::CDC(HDC dc) : dc_(dc) {}

CDC::~CDC() {
    DeleteDC();
}

bool CDC::IsValid() const {
    return dc_ != nullptr && ToPainter(dc_)->isActive();
}

BOOL CDC::Attach(HDC dc) {
    if (dc_ != nullptr || dc == nullptr) {
        return FALSE;
    }
    dc_ = dc;
    return TRUE;
}

HDC CDC::Detach() {
    if (memory_ != nullptr) {
        return nullptr;  // a memory context is this object's own; DeleteDC releases it
    }
    return std::exchange(dc_, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    if (dc_ != nullptr) {
        return FALSE;
    }
    memory_ = std::make_unique<Memory>();
    dc_ = ToHdc(&memory_->painter);
    windowOrg_ = CPoint();
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (memory_ == nullptr) {
        return FALSE;
    }
    if (memory_->painter.isActive()) {
        memory_->painter.end();
    }
    memory_.reset();
    dc_ = nullptr;
    previousSelection_.pixels_.reset();
    windowOrg_ = CPoint();
    return TRUE;
}

void CDC::Memory::BeginOnSurface(const CPoint& windowOrg) {
    if (surface == nullptr || surface->IsNull() || !painter.begin(&ToQImage(*surface))) {
        return;
    }
    const QSize size = ToQImage(*surface).size();
    painter.setViewport(QRect(QPoint(), size));
    painter.setWindow(QRect(ToQPoint(windowOrg), size));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (memory_ == nullptr || (bitmap != nullptr && bitmap->pixels_ == nullptr)) {
        return nullptr;
    }
    std::shared_ptr<CImage> next = bitmap != nullptr ? bitmap->pixels_ : nullptr;
    if (next != nullptr && next != memory_->surface && ToQImage(*next).paintingActive()) {
        return nullptr;  // one painter per picture
    }
    if (memory_->painter.isActive()) {
        memory_->painter.end();
    }
    previousSelection_.pixels_ = std::exchange(memory_->surface, std::move(next));
    memory_->BeginOnSurface(windowOrg_);
    return previousSelection_.pixels_ != nullptr ? &previousSelection_ : nullptr;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint previous = std::exchange(windowOrg_, CPoint(x, y));
    if (IsValid()) {
        QPainter* painter = ToPainter(dc_);
        painter->setWindow(QRect(ToQPoint(windowOrg_), painter->viewport().size()));
    }
    return previous;
}

int CDC::GetClipBox(CRect* rect) const {
    if (!IsValid()) {
        *rect = CRect();
        return RGN_ERROR;
    }
    const QPainter* painter = ToPainter(dc_);
    const QPaintDevice* device = painter->device();
    QRectF box = painter->combinedTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
    if (painter->hasClipping()) {
        box &= painter->clipBoundingRect();
    }
    const QRect whole = box.toAlignedRect();
    *rect = whole.isEmpty() ? CRect() : platform::FromQRect(whole);
    return whole.isEmpty() ? NULLREGION : SIMPLEREGION;
}

const QImage* CDC::Memory::SourceImage(const CDC& dc, QPoint* deviceOrigin) {
    if (dc.memory_ != nullptr) {
        *deviceOrigin = -ToQPoint(dc.windowOrg_);
        return dc.memory_->surface != nullptr ? &ToQImage(*dc.memory_->surface) : nullptr;
    }
    if (!dc.IsValid()) {
        return nullptr;
    }
    const QPainter* painter = ToPainter(dc.dc_);
    if (painter->device()->devType() != QInternal::Image) {
        return nullptr;
    }
    const QTransform toDevice = painter->combinedTransform();
    if (toDevice.type() > QTransform::TxTranslate) {
        return nullptr;  // a scaled or turned context has no pixel-for-pixel source
    }
    *deviceOrigin = toDevice.map(QPointF(0, 0)).toPoint();
    return static_cast<const QImage*>(painter->device());
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
    if (rop != SRCCOPY || !IsValid() || source == nullptr || width < 1 || height < 1) {
        return FALSE;
    }
    QPoint origin;
    const QImage* picture = Memory::SourceImage(*source, &origin);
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
    QPainter* painter = ToPainter(dc_);
    // Two contexts that draw through one painter draw on one picture: copy it first, as the
    // two areas may overlap.
    if (source->dc_ == dc_) {
        const QImage part = picture->copy(from);
        return Memory::BitBltImage(painter, to, part, part.rect(), true);
    }
    return Memory::BitBltImage(painter, to, *picture, from, from.size() == size);
}

BOOL CDC::Memory::BitBltImage(QPainter* painter, const QPoint& to, const QImage& picture,
                              const QRect& from, bool whole) {
    // An opaque picture drawn over replaces what was there: the painter copies its rows as they
    // are, with no change of state to make and undo.
    if (picture.format() == QImage::Format_RGB32 &&
        painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter->opacity() == 1.0) {
        if (whole) {
            painter->drawImage(to, picture);
        } else {
            painter->drawImage(to, picture, from);
        }
        return TRUE;
    }
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(to, picture, from);
    painter->setCompositionMode(mode);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
    QPoint origin;
    const QImage* picture = Memory::SourceImage(*this, &origin);
    const QPoint at = QPoint(x, y) + origin;
    if (picture == nullptr || !picture->rect().contains(at)) {
        return CLR_INVALID;
    }
    return FromQColor(QColor::fromRgb(picture->pixel(at)));
}

}  // namespace platform
