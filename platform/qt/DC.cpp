#include <QPaintEngine>

#include "platform/qt/DCQt.h"
#include "platform/qt/IconQt.h"
#include "platform/qt/ImageQt.h"
#include "platform/qt/QtTypes.h"

namespace platform {

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        default:
            return 0;
    }
}

BOOL CDC::PatBlt(int x, int y, int width, int height) {
    if (!IsValid() || brush_ == nullptr || !brush_->IsMade()) {
        return FALSE;
    }
    ToPainter(dc_)->fillRect(QRect(x, y, width, height), ToQColor(brush_->Color()));
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    SetBkColor(color);
    if (IsValid() && rect.Width() > 0 && rect.Height() > 0) {
        ToPainter(dc_)->fillRect(platform::ToQRect(rect), ToQColor(color));
    }
}

int CDC::DrawText(const CString& text, const CRect& rect, UINT format) {
    if (!IsValid()) {
        return 0;
    }
    int flags = Qt::TextShowMnemonic;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
    }
    QPainter* painter = ToPainter(dc_);
    const QString shown = ToQString(text);
    const QRect area = platform::ToQRect(rect);
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    if (bkMode_ == OPAQUE) {
        painter->fillRect(painter->boundingRect(area, flags, shown), ToQColor(bkColor_));
    }
    painter->setPen(ToQColor(textColor_));
    QRect drawn;
    painter->drawText(area, flags, shown, &drawn);
    painter->restore();
    return drawn.height();
}

double CDC::DevicePixelRatio() const {
    // The engine's device is where the pixels go, also when a widget's paint is redirected into
    // a picture (QWidget::render, grab).
    const QPainter* painter = ToPainter(dc_);
    const QPaintEngine* engine = painter != nullptr ? painter->paintEngine() : nullptr;
    return engine != nullptr && engine->paintDevice() != nullptr
               ? engine->paintDevice()->devicePixelRatio()
               : 1.0;
}

void CDC::DrawImage(const CImage& picture, int x, int y, int width, int height) {
    const QImage& image = ToQImage(picture);
    if (!IsValid() || image.isNull()) {
        return;
    }
    QPainter* painter = ToPainter(dc_);
    if (painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // An image made for another density is resampled smoothly rather than pixel by pixel.
    const bool resample = image.devicePixelRatio() != DevicePixelRatio();
    const bool wasSmooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    if (resample && !wasSmooth) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    if (image.deviceIndependentSize() == QSizeF(width, height)) {
        painter->drawImage(QPoint(x, y), image);  // its own size: the painter's fast path
    } else {
        painter->drawImage(QRect(x, y, width, height), image);
    }
    if (resample && !wasSmooth) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    const QIcon shown = ToQIcon(icon);
    if (!IsValid() || shown.isNull()) {
        return FALSE;
    }
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    ToPainter(dc_)->drawPixmap(x, y, shown.pixmap(QSize(cx, cy), 1.0));
    return TRUE;
}

}  // namespace platform
