// Memory contexts and their bitmaps, block copies, and what a context can say about itself.
// A compatible bitmap is a 32-bit DIB section: the format of a true-colour screen's compatible
// bitmap, whose pixels the program can also read where they lie (GetPixels).
#include "platform/win32/DCWin.h"
#include "platform/win32/ImageWin.h"

namespace platform {

using win32::ToWin;

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    pixels_.reset();
    if (width < 1 || height < 1) {
        return FALSE;
    }
    auto pixels = std::make_shared<CImage>(width, height, CImage::Format::Rgb32);
    if (pixels->IsNull()) {
        return FALSE;
    }
    pixels->Fill(0xFF000000);  // black, as a new compatible bitmap is
    pixels_ = std::move(pixels);
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    if (pixels_ == nullptr) {
        return FALSE;
    }
    pixels_.reset();
    return TRUE;
}

CDC::CDC() = default;

CDC::CDC(HDC dc) : dc_(dc) {}

CDC::~CDC() {
    if (memory_ == nullptr) {
        return;
    }
    using Kind = Memory::Kind;
    switch (memory_->kind) {
        case Kind::Memory:
            DeleteDC();
            return;
        case Kind::Paint:
            ::EndPaint(memory_->window, &memory_->paint);
            break;
        case Kind::Window:
        case Kind::Client:
            ::ReleaseDC(memory_->window, ToWin(dc_));
            break;
    }
    memory_.reset();
    dc_ = nullptr;
}

bool CDC::IsValid() const {
    if (dc_ == nullptr) {
        return false;
    }
    // A memory context draws into nothing until a bitmap is selected.
    return memory_ == nullptr || memory_->kind != Memory::Kind::Memory ||
           memory_->surface != nullptr;
}

double CDC::DevicePixelRatio() const {
    // The process is DPI-aware and the skin is laid out in device pixels.
    return 1.0;
}

BOOL CDC::Attach(HDC dc) {
    if (dc_ != nullptr || dc == nullptr) {
        return FALSE;
    }
    dc_ = dc;
    return TRUE;
}

HDC CDC::Detach() {
    if (memory_ != nullptr) {
        return nullptr;  // a context this object made or began is this object's to end
    }
    return std::exchange(dc_, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (dc_ != nullptr) {
        return FALSE;
    }
    ::HDC made = ::CreateCompatibleDC(dc != nullptr ? ToWin(dc->GetSafeHdc()) : nullptr);
    if (made == nullptr) {
        return FALSE;
    }
    memory_ = std::make_unique<Memory>();
    memory_->original = ::GetCurrentObject(made, OBJ_BITMAP);
    dc_ = win32::FromWin(made);
    windowOrg_ = CPoint();
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (memory_ == nullptr || memory_->kind != Memory::Kind::Memory) {
        return FALSE;
    }
    ::HDC dc = ToWin(dc_);
    // The bitmap goes back first, so that the picture can be freed once nothing holds it.
    ::SelectObject(dc, memory_->original);
    ::DeleteDC(dc);
    memory_.reset();
    dc_ = nullptr;
    previousSelection_.pixels_.reset();
    windowOrg_ = CPoint();
    return TRUE;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (memory_ == nullptr || memory_->kind != Memory::Kind::Memory ||
        (bitmap != nullptr && bitmap->pixels_ == nullptr)) {
        return nullptr;
    }
    std::shared_ptr<CImage> next = bitmap != nullptr ? bitmap->pixels_ : nullptr;
    ::HGDIOBJ handle = memory_->original;
    if (next != nullptr) {
        // GDI draws into these bits from now on: no other picture may share them.
        if (next != memory_->surface && ImageAccess::Own(*next) == nullptr) {
            return nullptr;
        }
        handle = win32::ToHbitmap(*next);
    }
    // GDI itself refuses a bitmap that is selected into another context.
    if (::SelectObject(ToWin(dc_), handle) == nullptr) {
        return nullptr;
    }
    previousSelection_.pixels_ = std::exchange(memory_->surface, std::move(next));
    return previousSelection_.pixels_ != nullptr ? &previousSelection_ : nullptr;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint previous = std::exchange(windowOrg_, CPoint(x, y));
    if (dc_ != nullptr) {
        ::SetWindowOrgEx(ToWin(dc_), x, y, nullptr);
    }
    return previous;
}

int CDC::GetClipBox(CRect* rect) const {
    ::RECT box{};
    const int kind = IsValid() ? ::GetClipBox(ToWin(dc_), &box) : ERROR;
    *rect = kind == ERROR || kind == NULLREGION ? CRect() : win32::FromWin(box);
    // The system's region kinds are the platform's (the same numbers under the same names); a
    // complex region is told by its bounding box, as a simple one is.
    return kind == COMPLEXREGION ? SIMPLEREGION : kind;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
    if (rop != SRCCOPY || !IsValid() || source == nullptr || !source->IsValid() || width < 1 ||
        height < 1) {
        return FALSE;
    }
    return ::BitBlt(ToWin(dc_), x, y, width, height, ToWin(source->dc_), xSrc, ySrc, SRCCOPY);
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!IsValid()) {
        return CLR_INVALID;
    }
    return ::GetPixel(ToWin(dc_), x, y);
}

}  // namespace platform
