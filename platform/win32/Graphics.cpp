// Bitmaps decoded by GDI+, and GDI+ drawing them onto a context, blended by their alpha and through
// a colour matrix where the attributes carry one.
#include "platform/Graphics.h"
#include "platform/Resources.h"

#include "platform/win32/GdiplusApi.h"
#include "platform/win32/GdiplusStartup.h"
#include "platform/win32/Win32Types.h"

namespace platform {

namespace {

// A null image, which is how a failed read of the pixels arrives, becomes a null pointer here, so
// callers test only the pointer.
std::unique_ptr<Bitmap> Decoded(CImage image) {
    if (image.IsNull()) {
        return nullptr;
    }
    image.SetDevicePixelRatio(1.0);
    return std::make_unique<Bitmap>(image);
}

// Row and column keep their places, so the caller's matrix must already follow GDI+'s layout, with
// the offsets in the fifth row: m[4][0] is added to red.
Gdiplus::ColorMatrix ToGdiplus(const ColorMatrix& matrix) {
    Gdiplus::ColorMatrix out{};
    for (std::size_t row = 0; row < 5; ++row) {
        for (std::size_t column = 0; column < 5; ++column) {
            out.m[row][column] = matrix.m[row][column];
        }
    }
    return out;
}

// Any failure other than a bad parameter, OutOfMemory for one, is folded into GenericError.
Status FromGdiplus(Gdiplus::Status status) {
    switch (status) {
        case Gdiplus::Ok:
            return Ok;
        case Gdiplus::InvalidParameter:
            return InvalidParameter;
        default:
            return GenericError;
    }
}

// Both DrawImage forms end here. The image is checked before the context, so a null image yields
// InvalidParameter even when the context is unusable too.
Status Draw(CDC* dc, const Bitmap* image, const Gdiplus::Rect& destination,
            const Gdiplus::Rect& source, const ImageAttributes* attributes) {
    if (image == nullptr) {
        return InvalidParameter;
    }
    if (dc == nullptr || !dc->IsValid()) {
        return GenericError;
    }
    // The wrapper reads the bits of the image's own picture, so the image must stay alive and
    // unchanged until the draw below returns.
    auto bitmap = win32::WrapForGdiplus(image->Image());
    if (bitmap == nullptr) {
        return GenericError;
    }
    // Declared outside the block so that it lasts through the draw; without a matrix it stays null
    // and the colours go through unchanged.
    std::unique_ptr<Gdiplus::ImageAttributes> applied;
    if (attributes != nullptr && attributes->GetColorMatrix() != nullptr) {
        const Gdiplus::ColorMatrix matrix = ToGdiplus(*attributes->GetColorMatrix());
        applied = std::make_unique<Gdiplus::ImageAttributes>();
        applied->SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault,
                                Gdiplus::ColorAdjustTypeDefault);
    }
    return FromGdiplus(win32::DrawOnContext(win32::ToWin(dc->GetSafeHdc()), *bitmap, destination,
                                            source, applied.get()));
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::FromFile(const CString& fileName) {
    if (fileName.empty()) {
        return nullptr;
    }
    // GDI+ must be running before the Bitmap below is constructed.
    win32::StartGdiplus();
    Gdiplus::Bitmap decoded(win32::Wide(fileName));
    // The constructor throws nothing for a missing or undecodable file; the failure shows only in
    // the status.
    if (decoded.GetLastStatus() != Gdiplus::Ok) {
        return nullptr;
    }
    return Decoded(win32::FromGdiplus(decoded));
}

std::unique_ptr<Bitmap> Bitmap::FromResource(int id, const CString& type) {
    const std::string bytes = FindResource(id, type);
    return bytes.empty() ? nullptr : Decoded(DecodePicture(bytes));
}

Bitmap::Bitmap(const CImage& image) : image_(image) {
    image_.ConvertTo(CImage::Format::Argb32);
}

// The adjust type and flags are ignored, since Draw applies the defaults. A null matrix is refused
// and leaves the one set earlier in force.
Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorAdjustType,
                                       ColorMatrixFlags) {
    if (matrix == nullptr) {
        return InvalidParameter;
    }
    matrix_ = *matrix;
    return Ok;
}

Status Graphics::DrawImage(const Bitmap* image, int x, int y) {
    if (image == nullptr) {
        return InvalidParameter;
    }
    // The rectangle form, in pixels: the point form would scale by the bitmap's resolution.
    const int w = static_cast<int>(image->GetWidth());
    const int h = static_cast<int>(image->GetHeight());
    // Equal sizes mean no scaling: a 32 by 16 image at (5, 7) fills (5, 7, 32, 16) from (0, 0, 32,
    // 16).
    return Draw(dc_, image, Gdiplus::Rect(x, y, w, h), Gdiplus::Rect(0, 0, w, h), nullptr);
}

Status Graphics::DrawImage(const Bitmap* image, const Rect& destination, int srcX, int srcY,
                           int srcWidth, int srcHeight, Unit srcUnit,
                           const ImageAttributes* attributes) {
    if (image == nullptr || srcUnit != UnitPixel) {
        return InvalidParameter;
    }
    // A zero or negative size counts as an empty draw, not as mirroring. The context is still
    // checked first, so a srcWidth of 0 gives Ok on a valid context and GenericError on an invalid
    // one.
    if (srcWidth < 1 || srcHeight < 1 || destination.Width < 1 || destination.Height < 1) {
        if (dc_ == nullptr || !dc_->IsValid()) {
            return GenericError;
        }
        return Ok;  // nothing to draw
    }
    return Draw(dc_, image,
                Gdiplus::Rect(destination.X, destination.Y, destination.Width, destination.Height),
                Gdiplus::Rect(srcX, srcY, srcWidth, srcHeight), attributes);
}

}  // namespace platform
