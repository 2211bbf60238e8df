/*
 * Carries out fills, text, pictures and icons on a QPainter, using the colours, background mode
 * and brush that earlier calls left in the context. Without a valid painter nothing is drawn, and
 * the calls that return a result give FALSE or 0. Text drawing restores the painter's state
 * afterwards, whereas picture drawing leaves it in source-over mode.
 */
#include "platform/DC.h"

#include <QPaintEngine>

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
    painter_->fillRect(QRect(x, y, width, height), ToQColor(brush_->Color()));
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    // Set even when nothing is filled, and kept: later text in OPAQUE mode gets this colour behind
    // it.
    SetBkColor(color);
    if (IsValid() && rect.Width() > 0 && rect.Height() > 0) {
        painter_->fillRect(platform::ToQRect(rect), ToQColor(color));
    }
}

int CDC::DrawText(const QString& text, const CRect& rect, UINT format) {
    if (!IsValid()) {
        return 0;
    }
    int flags = Qt::TextShowMnemonic;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
    }
    const QRect area = platform::ToQRect(rect);
    painter_->save();
    // Intersecting keeps any clip already set, so text cannot spill outside the area being
    // repainted.
    painter_->setClipRect(area, Qt::IntersectClip);
    if (bkMode_ == OPAQUE) {
        // Only the text's own bounds are filled, not the whole rectangle, and before the text so
        // that it stays on top.
        painter_->fillRect(painter_->boundingRect(area, flags, text), ToQColor(bkColor_));
    }
    painter_->setPen(ToQColor(textColor_));
    QRect drawn;
    painter_->drawText(area, flags, text, &drawn);
    painter_->restore();
    return drawn.height();
}

qreal CDC::DevicePixelRatio() const {
    // The engine's device is where the pixels go, also when a widget's paint is redirected into
    // a picture (QWidget::render, grab).
    const QPaintEngine* engine = painter_ != nullptr ? painter_->paintEngine() : nullptr;
    // The engine is null without a painter or before it has begun; the ratio is then 1.
    return engine != nullptr && engine->paintDevice() != nullptr
               ? engine->paintDevice()->devicePixelRatio()
               : 1.0;
}

void CDC::DrawImage(const QImage& image, int x, int y, int width, int height) {
    if (!IsValid() || image.isNull()) {
        return;
    }
    if (painter_->compositionMode() != QPainter::CompositionMode_SourceOver) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // An image made for another density is resampled smoothly rather than pixel by pixel.
    const bool resample = image.devicePixelRatio() != DevicePixelRatio();
    // Remembered so that smoothing the caller had switched on stays on afterwards.
    const bool wasSmooth = painter_->testRenderHint(QPainter::SmoothPixmapTransform);
    if (resample && !wasSmooth) {
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    // Compared in logical units: a 64×64 picture of ratio 2 counts as 32×32, so a request for
    // 32×32 draws it unstretched.
    if (image.deviceIndependentSize() == QSizeF(width, height)) {
        painter_->drawImage(QPoint(x, y), image);  // its own size: the painter's fast path
    } else {
        painter_->drawImage(QRect(x, y, width, height), image);
    }
    if (resample && !wasSmooth) {
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

BOOL CDC::DrawIcon(int x, int y, const QIcon& icon) {
    if (!IsValid() || icon.isNull()) {
        return FALSE;
    }
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    // Ratio 1.0 asks for at most 32×32 pixels whatever the screen's density; a smaller icon keeps
    // its own size at the top left.
    painter_->drawPixmap(x, y, icon.pixmap(QSize(cx, cy), 1.0));
    return TRUE;
}

}  // namespace platform
