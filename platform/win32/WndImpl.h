// What the Win32 backend keeps of a wrapper's binding to its window: the window itself, whether
// the wrapper hooked the window's procedure, the message being handled (for Default), and for a
// dialog the making of its window, put off until the window is first asked for.
#pragma once

#include <functional>

#include "platform/Wnd.h"

#include "platform/win32/Win32Types.h"

namespace platform {

struct CWnd::Impl {
    explicit Impl(CWnd* wnd) : owner(wnd) {}

    CWnd* owner;
    ::HWND hwnd = nullptr;
    // The window's procedure is hooked (SetWindowSubclass); a dialog's own window is not, its
    // dialog procedure routes its messages instead.
    bool subclassed = false;
    // Set by Default(): the handler wants the window's own handling after it.
    bool passOn = false;
    // Makes the window when it is first asked for (a dialog's, from its template).
    std::function<void()> create;

    // Binds the wrapper to a window that routes its messages itself (a dialog).
    static void Attach(CWnd& wnd, ::HWND window);
    // Gives the wrapper its window and nothing more: a control of the dialog's own making, which
    // another wrapper may still bind to (SubclassWindow) to handle its events.
    static void AttachOnly(CWnd& wnd, ::HWND window) { wnd.impl_->hwnd = window; }
    static Impl& Of(CWnd& wnd) { return *wnd.impl_; }
    // The hook of a bound window's procedure: its input, paint and erase to the wrapper first.
    static LRESULT CALLBACK WindowProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data);
};

// The mouse and key messages as the handlers see them; false for other messages.
bool ToPlatformInput(::HWND window, UINT message, WPARAM wParam, LPARAM lParam, MSG* msg);

}  // namespace platform
