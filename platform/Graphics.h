// The few pieces of the framework's image library that image drawing uses: a bitmap decoded from
// the program's resources or from a file, image attributes that carry a colour matrix, and a
// graphics object over a device context that draws a bitmap blended by its alpha.
#pragma once

#include <memory>
#include <optional>

#include "platform/ColorMatrix.h"
#include "platform/DC.h"
#include "platform/Image.h"

namespace platform {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2 };
enum Unit { UnitPixel = 2 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0 };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0 };

struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

class Bitmap {
public:
    // Null when there is no such file or resource, or it holds no picture that can be decoded.
    static std::unique_ptr<Bitmap> FromFile(const CString& fileName);
    static std::unique_ptr<Bitmap> FromResource(int id, const CString& type = u"PNG");
    // Takes the picture as straight ARGB.
    explicit Bitmap(const CImage& image);

    UINT GetWidth() const { return static_cast<UINT>(image_.GetWidth()); }
    UINT GetHeight() const { return static_cast<UINT>(image_.GetHeight()); }
    // Straight (not premultiplied) ARGB, one pixel per logical pixel.
    const CImage& Image() const { return image_; }

private:
    CImage image_;
};

class ImageAttributes {
public:
    Status SetColorMatrix(const ColorMatrix* matrix, ColorAdjustType type = ColorAdjustTypeDefault,
                          ColorMatrixFlags flags = ColorMatrixFlagsDefault);
    const ColorMatrix* GetColorMatrix() const { return matrix_ ? &*matrix_ : nullptr; }

private:
    std::optional<ColorMatrix> matrix_;
};

class Graphics {
public:
    // Draws through the context, in its logical coordinates.
    explicit Graphics(CDC* dc) : dc_(dc) {}

    // The whole picture, its top-left corner at (x, y), one pixel for one.
    Status DrawImage(const Bitmap* image, int x, int y);
    // The source rectangle of the picture (in pixels) into the destination rectangle, through the
    // attributes' colour matrix where they carry one. The part of the source rectangle outside
    // the picture adds nothing.
    Status DrawImage(const Bitmap* image, const Rect& destination, int srcX, int srcY, int srcWidth,
                     int srcHeight, Unit srcUnit, const ImageAttributes* attributes = nullptr);

private:
    CDC* dc_;
};

}  // namespace platform
