// The picture over QImage: copies share the pixels until one of them is written.
#include "platform/qt/ImageQt.h"

#include "platform/qt/QtTypes.h"

namespace platform {

namespace {

// Invalid stands for every format outside these three; FromQImage takes it as the sign to convert.
CImage::Format FromQImageFormat(QImage::Format format) {
    switch (format) {
        case QImage::Format_RGB32:
            return CImage::Format::Rgb32;
        case QImage::Format_ARGB32:
            return CImage::Format::Argb32;
        case QImage::Format_ARGB32_Premultiplied:
            return CImage::Format::Argb32Premultiplied;
        default:
            return CImage::Format::Invalid;
    }
}

}  // namespace

QImage::Format ToQImageFormat(CImage::Format format) {
    switch (format) {
        case CImage::Format::Rgb32:
            return QImage::Format_RGB32;
        case CImage::Format::Argb32:
            return QImage::Format_ARGB32;
        case CImage::Format::Argb32Premultiplied:
            return QImage::Format_ARGB32_Premultiplied;
        case CImage::Format::Invalid:
            break;
    }
    return QImage::Format_Invalid;
}

// An existing Impl is kept and only its image replaced, so a reference from ToQImage stays good
// and sees the new image.
void ImageAccess::Set(CImage& picture, QImage image) {
    if (picture.impl_ == nullptr) {
        picture.impl_ = std::make_unique<CImage::Impl>();
    }
    picture.impl_->image = std::move(image);
}

// Stores a null QImage first where there is no Impl, so that there is something to refer to. The
// reference ends with the Impl: assigning to the picture or destroying it leaves the reference
// dangling.
QImage& ToQImage(CImage& picture) {
    if (ImageAccess::Get(picture) == nullptr) {
        ImageAccess::Set(picture, QImage());
    }
    return ImageAccess::Get(picture)->image;
}

// An RGB888 image becomes RGB32, an indexed one with transparency ARGB32. The second null check
// also covers a conversion that ran out of memory; either way the picture is left without an Impl.
CImage FromQImage(QImage image) {
    CImage picture;
    if (!image.isNull() && FromQImageFormat(image.format()) == CImage::Format::Invalid) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    if (!image.isNull()) {
        ImageAccess::Set(picture, std::move(image));
    }
    return picture;
}

CImage::CImage() = default;

// A size below 1, an invalid format or a failed allocation leaves the picture null. The pixels of
// a new picture are not initialised, so fill or write them before reading.
CImage::CImage(int width, int height, Format format) {
    if (width < 1 || height < 1 || format == Format::Invalid) {
        return;
    }
    QImage image(width, height, ToQImageFormat(format));
    if (!image.isNull()) {
        ImageAccess::Set(*this, std::move(image));
    }
}

// Each picture has its own Impl, so replacing or writing the image in one leaves the other as it
// was.
CImage::CImage(const CImage& other)
    : impl_(other.impl_ != nullptr ? std::make_unique<Impl>(*other.impl_) : nullptr) {}

CImage& CImage::operator=(const CImage& other) {
    if (this != &other) {
        impl_ = other.impl_ != nullptr ? std::make_unique<Impl>(*other.impl_) : nullptr;
    }
    return *this;
}

// Defaulted here, where Impl is a complete type, as unique_ptr needs to delete it. A picture moved
// from has no Impl and reads as null.
CImage::CImage(CImage&& other) noexcept = default;
CImage& CImage::operator=(CImage&& other) noexcept = default;
CImage::~CImage() = default;

// There are two null states: no Impl at all, and an Impl holding a null QImage, as the writable
// ToQImage can leave behind.
bool CImage::IsNull() const {
    return impl_ == nullptr || impl_->image.isNull();
}

int CImage::GetWidth() const {
    return impl_ != nullptr ? impl_->image.width() : 0;
}

int CImage::GetHeight() const {
    return impl_ != nullptr ? impl_->image.height() : 0;
}

CImage::Format CImage::GetFormat() const {
    return impl_ != nullptr ? FromQImageFormat(impl_->image.format()) : Format::Invalid;
}

double CImage::GetDevicePixelRatio() const {
    return impl_ != nullptr ? impl_->image.devicePixelRatio() : 1.0;
}

void CImage::SetDevicePixelRatio(double ratio) {
    if (impl_ != nullptr) {
        impl_->image.setDevicePixelRatio(ratio);
    }
}

const std::uint32_t* CImage::GetRow(int y) const {
    if (IsNull() || y < 0 || y >= impl_->image.height()) {
        return nullptr;
    }
    return reinterpret_cast<const std::uint32_t*>(impl_->image.constScanLine(y));
}

// scanLine() first detaches from pixels shared with a copy, which the const overload does not.
// Fetch the row again after copying the picture: writing through an older pointer would change
// both.
std::uint32_t* CImage::GetRow(int y) {
    if (IsNull() || y < 0 || y >= impl_->image.height()) {
        return nullptr;
    }
    return reinterpret_cast<std::uint32_t*>(impl_->image.scanLine(y));
}

// Gives the stored value, so colours in a premultiplied picture come back already multiplied.
// Outside the picture it is 0, the same as a fully transparent black pixel.
std::uint32_t CImage::GetPixel(int x, int y) const {
    if (IsNull() || !impl_->image.rect().contains(x, y)) {
        return 0;
    }
    return GetRow(y)[x];
}

// The value is stored without conversion: in a premultiplied picture, half-transparent red must be
// given as 0x80800000, not 0x80FF0000.
void CImage::Fill(std::uint32_t argb) {
    if (!IsNull()) {
        impl_->image.fill(argb);
    }
}

void CImage::ConvertTo(Format format) {
    if (!IsNull() && format != Format::Invalid) {
        impl_->image.convertTo(ToQImageFormat(format));
    }
}

// The result can be smaller than the area asked for: a 5 by 5 area at (8, 8) of a 10 by 10 picture
// gives 2 by 2. No overlap gives a null picture.
CImage CImage::Copy(const CRect& rect) const {
    if (IsNull()) {
        return {};
    }
    const QRect inside = ToQRect(rect) & impl_->image.rect();
    if (inside.isEmpty()) {
        return {};
    }
    CImage part;
    ImageAccess::Set(part, impl_->image.copy(inside));
    return part;
}

}  // namespace platform
