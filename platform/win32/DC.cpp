// The drawing calls of a context over the system's: fills, text, pictures and icons.
#include <map>
#include <mutex>

#include "platform/win32/DCWin.h"
#include "platform/win32/GdiplusApi.h"

namespace platform {

using win32::ToWin;

int GetSystemMetrics(int index) {
    return ::GetSystemMetrics(index);
}

namespace win32 {

void PushDrawingState(const CDC& dc) {
    ::HDC system = ToWin(dc.GetSafeHdc());
    if (system == nullptr) {
        return;
    }
    ::SetTextColor(system, dc.GetTextColor());
    ::SetBkColor(system, dc.GetBkColor());
    ::SetBkMode(system, dc.GetBkMode());
}

::HBRUSH SystemBrush(HBRUSH brush) {
    if (brush == nullptr || !brush->IsMade()) {
        return nullptr;
    }
    static std::mutex lock;
    static auto& made = *new std::map<COLORREF, ::HBRUSH>;
    std::lock_guard<std::mutex> hold(lock);
    ::HBRUSH& found = made[brush->Color()];
    if (found == nullptr) {
        found = ::CreateSolidBrush(brush->Color());
    }
    return found;
}

}  // namespace win32

BOOL CDC::PatBlt(int x, int y, int width, int height) {
    if (!IsValid() || brush_ == nullptr || !brush_->IsMade()) {
        return FALSE;
    }
    ::HDC dc = ToWin(dc_);
    ::HBRUSH brush = ::CreateSolidBrush(brush_->Color());
    ::HGDIOBJ previous = ::SelectObject(dc, brush);
    const BOOL done = ::PatBlt(dc, x, y, width, height, PATCOPY);
    ::SelectObject(dc, previous);
    ::DeleteObject(brush);
    return done;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    SetBkColor(color);
    if (!IsValid()) {
        return;
    }
    // The framework's own way: an opaque text output of no characters fills its rectangle with
    // the background colour, with no brush to make.
    ::SetBkColor(ToWin(dc_), color);
    const ::RECT area = ToWin(rect);
    ::ExtTextOutW(ToWin(dc_), 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

int CDC::DrawText(const CString& text, const CRect& rect, UINT format) {
    if (!IsValid()) {
        return 0;
    }
    ::HDC dc = ToWin(dc_);
    win32::PushDrawingState(*this);
    // A context that still has the system font gets the font of the window it draws on: a
    // control's own context already has the control's font.
    ::HGDIOBJ previousFont = nullptr;
    if (::GetCurrentObject(dc, OBJ_FONT) == ::GetStockObject(SYSTEM_FONT)) {
        if (::HWND window = ::WindowFromDC(dc); window != nullptr) {
            const auto font = reinterpret_cast<::HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
            if (font != nullptr) {
                previousFont = ::SelectObject(dc, font);
            }
        }
    }
    ::RECT area = ToWin(rect);
    const int height =
        ::DrawTextW(dc, win32::Wide(text), static_cast<int>(text.size()), &area, format);
    if (previousFont != nullptr) {
        ::SelectObject(dc, previousFont);
    }
    return height;
}

void CDC::DrawImage(const CImage& image, int x, int y, int width, int height) {
    if (!IsValid() || image.IsNull() || width < 1 || height < 1) {
        return;
    }
    auto bitmap = win32::WrapForGdiplus(image);
    if (bitmap == nullptr) {
        return;
    }
    win32::DrawOnContext(ToWin(dc_), *bitmap, Gdiplus::Rect(x, y, width, height),
                         Gdiplus::Rect(0, 0, image.GetWidth(), image.GetHeight()), nullptr);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (!IsValid() || icon == nullptr) {
        return FALSE;
    }
    return ::DrawIcon(ToWin(dc_), x, y, ToWin(icon));
}

}  // namespace platform
