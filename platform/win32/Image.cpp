// The picture over a DIB section. GDI draws opaque pixels with a zero top byte; an opaque picture
// promises 0xFF there, so a row is set right when it is read.
#include "platform/win32/ImageWin.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace win32 {

DibPixels::DibPixels(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down: row 0 first, as the program reads them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bitmap != nullptr && memory != nullptr) {
        bits = static_cast<std::uint32_t*>(memory);
        width = w;
        height = h;
    }
}

DibPixels::~DibPixels() {
    if (bitmap != nullptr) {
        ::DeleteObject(bitmap);
    }
}

}  // namespace win32

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t Premultiplied(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0xFF) {
        return p;
    }
    if (a == 0) {
        return 0;
    }
    const auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (times((p >> 16) & 0xFF) << 16) | (times((p >> 8) & 0xFF) << 8) |
           times(p & 0xFF);
}

std::uint32_t Straight(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0xFF || a == 0) {
        return a == 0 ? 0 : p;
    }
    const auto divided = [a](std::uint32_t c) {
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return (a << 24) | (divided((p >> 16) & 0xFF) << 16) | (divided((p >> 8) & 0xFF) << 8) |
           divided(p & 0xFF);
}

std::shared_ptr<win32::DibPixels> NewPixels(int width, int height) {
    // 32-bit sizes throughout GDI: a picture whose bytes do not fit an int is refused.
    if (width < 1 || height < 1 ||
        static_cast<long long>(width) * height > std::numeric_limits<int>::max() / 4) {
        return nullptr;
    }
    auto pixels = std::make_shared<win32::DibPixels>(width, height);
    return pixels->bits != nullptr ? pixels : nullptr;
}

}  // namespace

win32::DibPixels* ImageAccess::Own(CImage& picture) {
    CImage::Impl* impl = picture.impl_.get();
    if (impl == nullptr || impl->pixels == nullptr) {
        return nullptr;
    }
    if (impl->pixels.use_count() > 1) {
        ::GdiFlush();
        auto own = NewPixels(impl->pixels->width, impl->pixels->height);
        if (own == nullptr) {
            return nullptr;
        }
        std::memcpy(own->bits, impl->pixels->bits,
                    static_cast<std::size_t>(own->width) * own->height * 4);
        impl->pixels = std::move(own);
    }
    return impl->pixels.get();
}

CImage::CImage() = default;

CImage::CImage(int width, int height, Format format) {
    if (format == Format::Invalid) {
        return;
    }
    auto pixels = NewPixels(width, height);
    if (pixels != nullptr) {
        impl_ = std::make_unique<Impl>(Impl{std::move(pixels), format, 1.0});
    }
}

CImage::CImage(const CImage& other)
    : impl_(other.impl_ != nullptr ? std::make_unique<Impl>(*other.impl_) : nullptr) {}

CImage& CImage::operator=(const CImage& other) {
    if (this != &other) {
        impl_ = other.impl_ != nullptr ? std::make_unique<Impl>(*other.impl_) : nullptr;
    }
    return *this;
}

CImage::CImage(CImage&& other) noexcept = default;
CImage& CImage::operator=(CImage&& other) noexcept = default;
CImage::~CImage() = default;

bool CImage::IsNull() const {
    return impl_ == nullptr || impl_->pixels == nullptr;
}

int CImage::GetWidth() const {
    return IsNull() ? 0 : impl_->pixels->width;
}

int CImage::GetHeight() const {
    return IsNull() ? 0 : impl_->pixels->height;
}

CImage::Format CImage::GetFormat() const {
    return IsNull() ? Format::Invalid : impl_->format;
}

double CImage::GetDevicePixelRatio() const {
    return impl_ != nullptr ? impl_->ratio : 1.0;
}

void CImage::SetDevicePixelRatio(double ratio) {
    if (impl_ != nullptr && ratio > 0) {
        impl_->ratio = ratio;
    }
}

const std::uint32_t* CImage::GetRow(int y) const {
    if (IsNull() || y < 0 || y >= GetHeight()) {
        return nullptr;
    }
    ::GdiFlush();  // what GDI still has queued for these bits lands first
    std::uint32_t* line = impl_->pixels->bits + static_cast<std::size_t>(y) * GetWidth();
    if (impl_->format == Format::Rgb32) {
        // The same values, spelled as the format promises: it changes no colour for any sharer.
        for (int x = 0; x < GetWidth(); ++x) {
            line[x] |= kOpaque;
        }
    }
    return line;
}

std::uint32_t* CImage::GetRow(int y) {
    if (IsNull() || y < 0 || y >= GetHeight() || ImageAccess::Own(*this) == nullptr) {
        return nullptr;
    }
    return const_cast<std::uint32_t*>(static_cast<const CImage*>(this)->GetRow(y));
}

std::uint32_t CImage::GetPixel(int x, int y) const {
    if (IsNull() || x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight()) {
        return 0;
    }
    return GetRow(y)[x];
}

void CImage::Fill(std::uint32_t argb) {
    if (ImageAccess::Own(*this) == nullptr) {
        return;
    }
    ::GdiFlush();
    if (impl_->format == Format::Rgb32) {
        argb |= kOpaque;
    } else if (impl_->format == Format::Argb32Premultiplied) {
        argb = Premultiplied(argb);  // a straight colour, kept as the format stores it
    }
    std::fill_n(impl_->pixels->bits, static_cast<std::size_t>(GetWidth()) * GetHeight(), argb);
}

void CImage::ConvertTo(Format format) {
    if (IsNull() || format == Format::Invalid || format == impl_->format) {
        return;
    }
    if (ImageAccess::Own(*this) == nullptr) {
        return;
    }
    ::GdiFlush();
    const Format from = impl_->format;
    std::uint32_t* p = impl_->pixels->bits;
    const std::size_t count = static_cast<std::size_t>(GetWidth()) * GetHeight();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t v = from == Format::Rgb32 ? (p[i] | kOpaque) : p[i];
        if (from == Format::Argb32 && format != Format::Argb32) {
            v = Premultiplied(v);  // to premultiplied, or to opaque: over black
        } else if (from == Format::Argb32Premultiplied && format == Format::Argb32) {
            v = Straight(v);
        }
        p[i] = format == Format::Rgb32 ? (v | kOpaque) : v;
    }
    impl_->format = format;
}

CImage CImage::Copy(const CRect& rect) const {
    if (IsNull()) {
        return {};
    }
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, GetWidth());
    const int bottom = std::min(rect.bottom, GetHeight());
    if (right <= left || bottom <= top) {
        return {};
    }
    CImage part(right - left, bottom - top, impl_->format);
    if (part.IsNull()) {
        return {};
    }
    part.impl_->ratio = impl_->ratio;
    for (int y = top; y < bottom; ++y) {
        std::memcpy(part.impl_->pixels->bits + static_cast<std::size_t>(y - top) * (right - left),
                    GetRow(y) + left, static_cast<std::size_t>(right - left) * 4);
    }
    return part;
}

}  // namespace platform
