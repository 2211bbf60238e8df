// GDI+ for the drawing side of the backend, and the one way a picture of ours reaches it: as a
// GDI+ bitmap over the picture's own bits, drawn onto a context with pixels mapped one for one.
#pragma once

#include <algorithm>

#include "platform/Image.h"

#include "platform/win32/WindowsApi.h"

// The GDI+ headers use min and max unqualified; NOMINMAX took the macros away.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace platform::win32 {

// A GDI+ bitmap that reads the picture's bits where they lie; it must not outlive the picture.
// Null for a null picture.
std::unique_ptr<Gdiplus::Bitmap> WrapForGdiplus(const CImage& picture);

// Draws the source rectangle of the bitmap into the destination rectangle of the context (in the
// context's logical coordinates), blended by its alpha, through the attributes where given.
Gdiplus::Status DrawOnContext(::HDC dc, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& destination,
                              const Gdiplus::Rect& source,
                              const Gdiplus::ImageAttributes* attributes);

// The pixels of a decoded GDI+ bitmap as a picture: opaque when it has no alpha, straight ARGB
// otherwise. Null when they cannot be read.
CImage FromGdiplus(Gdiplus::Bitmap& bitmap);

}  // namespace platform::win32
