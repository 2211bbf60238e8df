// The picture of the platform on Windows: a top-down 32-bit DIB section, so that the program reads
// and writes its pixels in memory while GDI and GDI+ draw into the very same bits (a memory
// context selects its bitmap). Copies share the section until one of them is written.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Image.h"

#include "platform/win32/WindowsApi.h"

namespace platform {

namespace win32 {

// One DIB section and its bits; released with the last picture that shares it.
struct DibPixels {
    DibPixels(int w, int h);
    ~DibPixels();
    DibPixels(const DibPixels&) = delete;
    DibPixels& operator=(const DibPixels&) = delete;

    ::HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;  // one 0xAARRGGBB word per pixel, rows top to bottom
    int width = 0;
    int height = 0;
};

}  // namespace win32

struct CImage::Impl {
    std::shared_ptr<win32::DibPixels> pixels;
    Format format = Format::Invalid;
    double ratio = 1.0;
};

struct ImageAccess {
    static CImage::Impl* Get(const CImage& picture) { return picture.impl_.get(); }
    // Makes the pixels this picture's own (copying them when another picture shares them), so
    // that GDI may draw into them; null for a null picture.
    static win32::DibPixels* Own(CImage& picture);
};

namespace win32 {

// The section behind the picture, to select into a memory context; null for a null picture.
inline ::HBITMAP ToHbitmap(const CImage& picture) {
    const CImage::Impl* impl = ImageAccess::Get(picture);
    return impl != nullptr && impl->pixels != nullptr ? impl->pixels->bitmap : nullptr;
}
// The first pixel, rows top to bottom and GetWidth() words apart; null for a null picture.
inline std::uint32_t* Bits(const CImage& picture) {
    const CImage::Impl* impl = ImageAccess::Get(picture);
    return impl != nullptr && impl->pixels != nullptr ? impl->pixels->bits : nullptr;
}

}  // namespace win32

}  // namespace platform
