// The Win32 backend's window of a dialog: made from the dialog's template in the program's
// resources (or from an empty one), run by the dialog procedure, which hands its messages to the
// dialog's handlers, and run modally by a loop of its own.
#pragma once

#include <vector>

#include "platform/Dialog.h"

#include "platform/win32/Win32Types.h"

namespace platform {

class CDialogEx::Window {
public:
    explicit Window(CDialogEx* owner) : owner_(owner) {}
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The backend's window of a dialog, made now if it is not yet: its controls are made in it.
    static Window* Of(CDialogEx* dialog) {
        return dialog != nullptr && dialog->GetSafeHwnd() != nullptr ? dialog->window_ : nullptr;
    }

    // Makes the window, hidden, from the dialog's template; nullptr when it cannot be made.
    ::HWND Make();
    ::HWND Hwnd() const { return hwnd_; }

    // A child of the template with this id that no control has taken yet, in template order.
    ::HWND TakeChild(int id);
    // The dialog's font, for controls made without a template.
    ::HFONT Font() const;
    // The dialog's font, and its controls', made again for this DPI.
    void ScaleFont(UINT dpi);
    // Gives the dialog and its controls this font, which the window owns from now on.
    void UseFont(::HFONT made);

    // The real brush of the colour a handler chose; one per colour, kept for the program's life.
    static ::HBRUSH SolidBrush(COLORREF color);

    static INT_PTR CALLBACK Procedure(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CDialogEx* owner_;
    ::HWND hwnd_ = nullptr;
    ::HFONT font_ = nullptr;  // the font the dialog chose (SetFont) or scaled, owned
    // The dialog's font as it was made, and at what DPI: a change of DPI makes it again from
    // this, whatever the font is by then.
    LOGFONTW fontShape_{};
    UINT fontDpi_ = 0;
    std::vector<::HWND> taken_;
    bool initialised_ = false;
    bool ended_ = false;
    bool moving_ = false;
    // A move was asked for and no press has reached the window since: a release now is the end
    // of that move (the system's loop may hand it on after its own end), not a click.
    bool moveRelease_ = false;
    bool acceptDrops_ = false;
    // The window is being laid out again where the system put it: a resize keeps its place.
    bool keepPlace_ = false;
    // The DPI the system last said the window has (WM_DPICHANGED); 0: none said yet.
    UINT dpiSaid_ = 0;
    INT_PTR result_ = IDCANCEL;
    // The message being handled, for Default().
    UINT message_ = 0;
    bool passOn_ = false;

private:
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Answer(LRESULT result);
};

// The modal dialogs running now, innermost last: message boxes are owned by the last one.
::HWND ActiveModalWindow();
void PushModal(::HWND window);
void PopModal(::HWND window);

}  // namespace platform
