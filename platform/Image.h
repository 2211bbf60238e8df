// A picture of our own: 32-bit pixels that the program's code can read and cut itself (the skin
// keeps only the pixels that show), drawn by the device contexts and the graphics objects. Each
// backend keeps the pixels in its own kind of picture; copies share them until one is written.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"

namespace platform {

class CImage {
public:
    // Every format holds one 0xAARRGGBB word per pixel. Rgb32 is opaque (alpha always 0xFF);
    // premultiplied pixels carry each colour already multiplied by the alpha, as blending wants.
    enum class Format { Invalid, Rgb32, Argb32, Argb32Premultiplied };

    // A null picture.
    CImage();
    // A picture of that size with undefined pixels; null for a size below 1 or too large.
    CImage(int width, int height, Format format);
    CImage(const CImage& other);
    CImage& operator=(const CImage& other);
    CImage(CImage&& other) noexcept;
    CImage& operator=(CImage&& other) noexcept;
    ~CImage();

    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    CSize GetSize() const { return CSize(GetWidth(), GetHeight()); }
    Format GetFormat() const;
    // Device pixels per logical pixel: a picture made for a screen of twice the density has 2,
    // and covers half its pixel size in logical units when drawn.
    double GetDevicePixelRatio() const;
    void SetDevicePixelRatio(double ratio);

    // One row of pixels, GetWidth() words. Writing takes a copy of its own first where the pixels
    // are shared with another picture.
    const std::uint32_t* GetRow(int y) const;
    std::uint32_t* GetRow(int y);
    // 0 outside the picture.
    std::uint32_t GetPixel(int x, int y) const;
    void Fill(std::uint32_t argb);

    // Changes the format of the pixels where they lie when it can (straight to premultiplied
    // does), so that no second buffer is made.
    void ConvertTo(Format format);
    // The part of the picture within the rectangle (in pixels), as a picture of its own with the
    // same format and device pixel ratio; null when the rectangle misses the picture.
    CImage Copy(const CRect& rect) const;

    // The backend's picture behind it (platform/qt/ImageQt.h).
    struct Impl;

private:
    friend struct ImageAccess;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
