// A device context: the drawing state (text colour, background colour and mode, selected brush)
// and the few drawing calls the handlers make, with the framework's meaning. A memory context
// paints into the bitmap selected into it, and block copies read from such a bitmap. The paint
// contexts of a window (CPaintDC, CWindowDC, CClientDC) close the file.
#pragma once

#include <memory>
#include <utility>

#include "platform/Image.h"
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

class CDC;

// A bitmap compatible with a device context: opaque RGB pixels, black when made.
// The pixels are shared with every memory context the bitmap is selected into, and live as long
// as any of them or the bitmap holds them.
class CBitmap {
public:
    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // False, and nothing made, for a width or height below 1.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Lets go of the pixels; a context they are selected into keeps them.
    BOOL DeleteObject();
    bool IsMade() const { return pixels_ != nullptr; }
    CSize GetSize() const { return pixels_ != nullptr ? pixels_->GetSize() : CSize(); }
    // The pixels, to read; null when nothing is made.
    const CImage* GetPixels() const { return pixels_.get(); }

private:
    friend class CDC;
    std::shared_ptr<CImage> pixels_;
};

// Block-copy raster operation: the source as it is.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Clip-box kinds.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

class CDC {
public:
    // Holds no context until one is made or attached.
    CDC();
    // Over a context that someone else owns and ends.
    explicit CDC(HDC dc);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    bool IsValid() const;
    // Device pixels per logical pixel of what is drawn on: 2 on a screen of twice the density.
    double DevicePixelRatio() const;

    // The context itself; null when the object holds none.
    HDC GetSafeHdc() const { return dc_; }
    // Takes a context that someone else owns and ends; Detach gives it back.
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL IsPrinting() const { return m_bPrinting; }

    // A memory context, which draws into the bitmap selected into it and into nothing before
    // one is. Its logical coordinates start as the bitmap's pixels.
    BOOL CreateCompatibleDC(CDC* dc);
    // Releases a memory context together with its hold on the selected bitmap.
    BOOL DeleteDC();
    // Gives the bitmap selected before, or null when there was none; selecting null selects
    // nothing. A bitmap that another context is drawing into is not taken.
    CBitmap* SelectObject(CBitmap* bitmap);
    // The logical point that the bitmap's first pixel stands for; gives the previous one.
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return windowOrg_; }

    // The part of the drawing surface that drawing can reach, in logical coordinates.
    int GetClipBox(CRect* rect) const;
    // Copies width x height pixels from the source's logical (xSrc, ySrc) to (x, y), replacing
    // what was there (SRCCOPY, the only operation). The source must have pixels to read: a
    // memory context with a bitmap, or a context over a picture. Nothing happens for an empty
    // width or height; the part of the source outside its picture is left out.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    // CLR_INVALID outside the picture, or where there is no picture to read.
    COLORREF GetPixel(int x, int y) const;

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
    int DrawText(const CString& text, const CRect& rect, UINT format);
    // Source-over, blended by the picture's alpha. Sizes are logical: a picture made for the
    // device's density (its device pixel ratio) lands on the device pixel for pixel.
    void DrawImage(const CImage& image, int x, int y, int width, int height);
    // The icon at the standard icon size with its top-left corner at (x, y).
    BOOL DrawIcon(int x, int y, HICON icon);

    // Set on a context over a print device: drawing goes straight to the page.
    BOOL m_bPrinting = FALSE;

protected:
    // A memory context's own drawing state and the pixels selected into it (the backend's); a
    // backend whose window contexts must be ended (EndPaint, ReleaseDC) keeps that here too, and
    // its paint contexts fill it in.
    struct Memory;

    HDC dc_ = nullptr;
    std::unique_ptr<Memory> memory_;

private:
    CBitmap previousSelection_;  // what SelectObject hands back
    CPoint windowOrg_;
    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF bkColor_ = RGB(255, 255, 255);
    int bkMode_ = OPAQUE;
    HBRUSH brush_ = nullptr;
};

class CDialogEx;

// The paint context of the paint pass under way on the window; holds nothing outside one.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND window);
    explicit CPaintDC(CDialogEx* window);
};

// Draws over the whole window, not limited to the region being repainted; during the window's
// paint pass, as the window's frame is painted then.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(HWND window);
    explicit CWindowDC(CDialogEx* window);
    ~CWindowDC() override;

private:
    bool unclipped_ = false;
};

// The client area of a window as a picture to read: what the window paints there itself, its
// child windows left out. Outside a paint pass a window has no surface of its own to draw on,
// so drawing into this context reaches only the picture.
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND window);

private:
    CBitmap picture_;
};

}  // namespace platform
