// What a device context of the Win32 backend holds beside the system's context: for a memory
// context the bitmap it came with and the picture selected into it; for a window's context the
// window, and how the context ends (EndPaint, ReleaseDC). A context only attached holds none.
#pragma once

#include <memory>

#include "platform/DC.h"

#include "platform/win32/Win32Types.h"

namespace platform {

struct CDC::Memory {
    enum class Kind { Memory, Paint, Window, Client };

    Kind kind = Kind::Memory;
    ::HWND window = nullptr;
    ::PAINTSTRUCT paint{};
    ::HGDIOBJ original = nullptr;     // a memory context's first bitmap, put back before it ends
    std::shared_ptr<CImage> surface;  // the picture selected into a memory context
};

namespace win32 {

// The context's text colour, background colour and background mode, written to the system's
// context: the program sets them on the CDC, and a control-colour answer hands them on to the
// control that paints with the system's context.
void PushDrawingState(const CDC& dc);

// The system's solid brush of a platform brush's colour, for a control-colour answer: made once
// per colour and kept for the program's life, as the system may paint with it after the answer.
// Null for no brush or one not made.
::HBRUSH SystemBrush(HBRUSH brush);

}  // namespace win32

}  // namespace platform
