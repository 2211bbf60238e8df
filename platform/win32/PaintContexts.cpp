// The contexts of a window: the paint pass (BeginPaint/EndPaint), the whole window with its frame
// (GetWindowDC), and a picture of the client area. Each ends when its object does.
#include "platform/Dialog.h"

#include "platform/win32/DCWin.h"

namespace platform {

namespace {

HWND HandleOf(CDialogEx* window) {
    return window != nullptr ? window->GetSafeHwnd() : nullptr;
}

}  // namespace

// The backend's part is made in each constructor body: the base class knows no window.
CPaintDC::CPaintDC(HWND window) {
    ::HWND handle = win32::ToWin(window);
    if (handle == nullptr) {
        return;
    }
    auto state = std::make_unique<Memory>();
    state->kind = Memory::Kind::Paint;
    state->window = handle;
    ::HDC dc = ::BeginPaint(handle, &state->paint);
    if (dc == nullptr) {
        return;
    }
    memory_ = std::move(state);
    dc_ = win32::FromWin(dc);
}

CPaintDC::CPaintDC(CDialogEx* window) : CPaintDC(HandleOf(window)) {}

CWindowDC::CWindowDC(HWND window) {
    ::HWND handle = win32::ToWin(window);
    ::HDC dc = handle != nullptr ? ::GetWindowDC(handle) : nullptr;
    if (dc == nullptr) {
        return;
    }
    memory_ = std::make_unique<Memory>();
    memory_->kind = Memory::Kind::Window;
    memory_->window = handle;
    dc_ = win32::FromWin(dc);
}

CWindowDC::CWindowDC(CDialogEx* window) : CWindowDC(HandleOf(window)) {}

CWindowDC::~CWindowDC() = default;  // the context is released with the base's part

// A picture the window paints itself into, as its own erase and paint would: a backdrop taken from
// it does not depend on whether the window has been drawn on the screen yet, nor on what covers
// it there. What the screen shows now is the start, for a window that paints nothing this way.
CClientDC::CClientDC(HWND window) {
    ::HWND handle = win32::ToWin(window);
    ::RECT client{};
    if (handle == nullptr || !::GetClientRect(handle, &client) || !CreateCompatibleDC(nullptr) ||
        !picture_.CreateCompatibleBitmap(this, client.right, client.bottom)) {
        return;
    }
    SelectObject(&picture_);
    ::HDC picture = win32::ToWin(GetSafeHdc());
    if (::HDC screen = ::GetDC(handle); screen != nullptr) {
        ::BitBlt(picture, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        ::ReleaseDC(handle, screen);
    }
    ::SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(picture), 0);
    ::SendMessageW(handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture), PRF_CLIENT);
}

}  // namespace platform
