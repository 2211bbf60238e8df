// The contexts of a window: the paint pass (BeginPaint/EndPaint), the whole window with its frame
// (GetWindowDC), and the client area (GetDC). Each ends when its object does.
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

CClientDC::CClientDC(HWND window) {
    ::HWND handle = win32::ToWin(window);
    ::HDC dc = handle != nullptr ? ::GetDC(handle) : nullptr;
    if (dc == nullptr) {
        return;
    }
    memory_ = std::make_unique<Memory>();
    memory_->kind = Memory::Kind::Client;
    memory_->window = handle;
    dc_ = win32::FromWin(dc);
}

}  // namespace platform
