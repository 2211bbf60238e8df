#include <memory>
#include <mutex>

#include "platform/win32/GdiplusApi.h"
#include "platform/win32/GdiplusStartup.h"
#include "platform/win32/ImageWin.h"

namespace platform::win32 {

void StartGdiplus() {
    // Never shut down: pictures and graphics objects of static lifetime may still be released
    // after main returns, and GDI+ must still be there for them.
    static std::once_flag started;
    std::call_once(started, [] {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}

std::unique_ptr<Gdiplus::Bitmap> WrapForGdiplus(const CImage& picture) {
    std::uint32_t* bits = Bits(picture);
    if (bits == nullptr) {
        return nullptr;
    }
    StartGdiplus();
    ::GdiFlush();
    Gdiplus::PixelFormat format = PixelFormat32bppARGB;
    switch (picture.GetFormat()) {
        case CImage::Format::Rgb32:
            format = PixelFormat32bppRGB;
            break;
        case CImage::Format::Argb32Premultiplied:
            format = PixelFormat32bppPARGB;
            break;
        default:
            break;
    }
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(picture.GetWidth(), picture.GetHeight(),
                                                    picture.GetWidth() * 4, format,
                                                    reinterpret_cast<BYTE*>(bits));
    return bitmap->GetLastStatus() == Gdiplus::Ok ? std::move(bitmap) : nullptr;
}

Gdiplus::Status DrawOnContext(::HDC dc, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& destination,
                              const Gdiplus::Rect& source,
                              const Gdiplus::ImageAttributes* attributes) {
    if (dc == nullptr) {
        return Gdiplus::InvalidParameter;
    }
    StartGdiplus();
    // GDI+ and GDI disagree on whether a context's window and viewport origins move what GDI+
    // draws; with both at zero while GDI+ holds the context there is nothing to disagree on, and
    // the shift goes into the graphics object's own transform. The clip region is in device
    // pixels and stays.
    POINT window{};
    POINT viewport{};
    ::GetWindowOrgEx(dc, &window);
    ::GetViewportOrgEx(dc, &viewport);
    const bool shifted = window.x != 0 || window.y != 0 || viewport.x != 0 || viewport.y != 0;
    if (shifted) {
        ::SetWindowOrgEx(dc, 0, 0, nullptr);
        ::SetViewportOrgEx(dc, 0, 0, nullptr);
    }
    Gdiplus::Status status = Gdiplus::GenericError;
    {
        Gdiplus::Graphics graphics(dc);
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(viewport.x - window.x),
                                    static_cast<Gdiplus::REAL>(viewport.y - window.y));
        const bool oneForOne =
            destination.Width == source.Width && destination.Height == source.Height;
        // One for one, every source pixel lands on exactly one device pixel; scaled, smoothly.
        graphics.SetInterpolationMode(oneForOne ? Gdiplus::InterpolationModeNearestNeighbor
                                                : Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        status = graphics.DrawImage(&bitmap, destination, source.X, source.Y, source.Width,
                                    source.Height, Gdiplus::UnitPixel, attributes);
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    if (shifted) {
        ::SetWindowOrgEx(dc, window.x, window.y, nullptr);
        ::SetViewportOrgEx(dc, viewport.x, viewport.y, nullptr);
    }
    return status;
}

CImage FromGdiplus(Gdiplus::Bitmap& bitmap) {
    const UINT width = bitmap.GetWidth();
    const UINT height = bitmap.GetHeight();
    const bool alpha = Gdiplus::IsAlphaPixelFormat(bitmap.GetPixelFormat()) != FALSE;
    CImage picture(static_cast<int>(width), static_cast<int>(height),
                   alpha ? CImage::Format::Argb32 : CImage::Format::Rgb32);
    std::uint32_t* bits = Bits(picture);
    if (bits == nullptr) {
        return {};
    }
    // GDI+ writes the decoded pixels straight into the picture's bits.
    Gdiplus::BitmapData data{};
    data.Width = width;
    data.Height = height;
    data.Stride = static_cast<INT>(width * 4);
    data.PixelFormat = alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    data.Scan0 = bits;
    Gdiplus::Rect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        data.PixelFormat, &data) != Gdiplus::Ok) {
        return {};
    }
    bitmap.UnlockBits(&data);
    return picture;
}

}  // namespace platform::win32
