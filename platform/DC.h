// A device context over QPainter: the drawing state (text colour, background colour and mode,
// selected brush) and the few drawing calls the handlers make, with the framework's meaning.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/WinTypes.h"

namespace platform {

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) {
        color_ = color;
        made_ = true;
        return TRUE;
    }
    bool IsMade() const { return made_; }
    COLORREF Color() const { return color_; }

private:
    COLORREF color_ = 0;
    bool made_ = false;
};
using HBRUSH = const CBrush*;

class CDC {
public:
    explicit CDC(QPainter* painter) : painter_(painter) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* Painter() const { return painter_; }
    bool IsValid() const { return painter_ != nullptr && painter_->isActive(); }
    // Device pixels per logical pixel of what is drawn on: 2 on a screen of twice the density.
    qreal DevicePixelRatio() const;

    COLORREF SetTextColor(COLORREF c) { return std::exchange(textColor_, c); }
    COLORREF GetTextColor() const { return textColor_; }
    COLORREF SetBkColor(COLORREF c) { return std::exchange(bkColor_, c); }
    COLORREF GetBkColor() const { return bkColor_; }
    int SetBkMode(int mode) { return std::exchange(bkMode_, mode); }
    int GetBkMode() const { return bkMode_; }
    HBRUSH SelectObject(HBRUSH brush) { return std::exchange(brush_, brush); }

    // Fills with the selected brush; false when there is none or nothing to draw on.
    BOOL PatBlt(int x, int y, int width, int height);
    // Sets the background colour and fills, as the framework's solid fill does.
    void FillSolidRect(const CRect& rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
        FillSolidRect(CRect(x, y, x + cx, y + cy), color);
    }
    // One line, centred both ways when asked, clipped to the rectangle; '&' underlines the next
    // character and "&&" shows one '&'. Gives the height of the text.
    int DrawText(const QString& text, const CRect& rect, UINT format);
    // Source-over, blended by the image's alpha. Sizes are logical: an image made for the
    // device's density (its device pixel ratio) lands on the device pixel for pixel.
    void DrawImage(const QImage& image, int x, int y, int width, int height);
    // The icon at the standard icon size with its top-left corner at (x, y).
    BOOL DrawIcon(int x, int y, const QIcon& icon);

private:
    QPainter* painter_;
    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF bkColor_ = RGB(255, 255, 255);
    int bkMode_ = OPAQUE;
    HBRUSH brush_ = nullptr;
};

}  // namespace platform
