// A window in the framework's manner over a widget made elsewhere. Binding the wrapper to the
// widget (subclassing it) shows the wrapper every event of the widget first: input passes through
// PreTranslateMessage and the named handlers, pointer tracking reports hover and leave, and a
// button whose style says so is painted by its owner.
#pragma once

#include <memory>

#include "platform/DC.h"

namespace platform {

struct DRAWITEMSTRUCT {
    UINT CtlType = ODT_BUTTON;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* pDC = nullptr;  // the request's context, clipped to the control
    CRect rcItem;
};

// Text of a window, at most maxCount - 1 characters, as GetWindowText gives it.
CString GetWindowText(HWND window, int maxCount);

// Messages, as PreTranslateMessage and the handlers see them.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;

// Mouse-key flags of the mouse messages.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// A message of the window: for mouse messages lParam holds the point in client coordinates and
// pt the point on the screen; for keys wParam holds the backend's key code.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CPoint pt;
};

constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                               ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16));
}
constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>(lp & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
}

// Pointer tracking.
inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
inline constexpr DWORD kDefaultHoverTime = 400;

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};

// Asks for WM_MOUSEHOVER once the pointer has rested over the window for the hover time, and
// for WM_MOUSELEAVE when it leaves the window (at once, if it is not over the window now); both
// arrive once per request. FALSE for a window that no CWnd is bound to.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Button styles.
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
inline constexpr DWORD BS_TYPEMASK = 0x0F;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;

// A rectangle on the screen into the window's client coordinates.
void ScreenToClient(HWND window, CRect* rect);

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const;
    BOOL IsWindow() const { return GetSafeHwnd() != nullptr; }
    // The wrapper bound to the window, or null.
    static CWnd* FromHandlePermanent(HWND window);

    // Binds this wrapper to the window: PreSubclassWindow runs first, then the window's events
    // come here before the window sees them. A window takes one wrapper at a time.
    BOOL SubclassWindow(HWND window);
    HWND UnsubclassWindow();

    DWORD GetStyle() const;
    // SWP_FRAMECHANGED in flags repaints the window, so that the new style shows.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    CRect GetClientRect() const;
    CRect GetWindowRect() const;  // on the screen
    HWND GetParent() const;
    void Invalidate(BOOL erase = TRUE);

    // A button's caption, an edit box's text, a window's title.
    CString GetWindowText() const;
    void SetWindowText(const CString& text);
    void SetFocus();
    // In the parent's client coordinates.
    void MoveWindow(const CRect& rect, BOOL repaint = TRUE);
    int GetDlgCtrlID() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    // What a screen reader says of the window.
    void SetAccessibleName(const CString& name);
    void SetAccessibleDescription(const CString& description);

    virtual void PreSubclassWindow() {}
    // Sees each input message and each hover and leave notification before it is handled; TRUE
    // takes it, so that neither the handlers nor the widget see it. A message it changes is
    // handled as changed.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // The owner's colour request for this control, reflected to it; null leaves the owner's own
    // colours in place.
    virtual HBRUSH CtlColor(CDC* dc, UINT kind);

    // The backend's state of the binding; defined by the backend.
    struct Impl;

protected:
    // The window's own handling of the message being handled, once the handler returns.
    void Default();

    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    // The paint of the window, where the wrapper paints it itself; false leaves it to the window.
    virtual bool PaintWindow();

private:
    friend BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
    std::unique_ptr<Impl> impl_;
};

class CButton : public CWnd {
public:
    // The draw request of an owner-drawn button, reflected to it from its owner.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    // One paint pass of an owner-drawn button onto the context, as its paint runs it: the
    // erase, then the colour request and the draw request to the owner, whose default handling
    // reflects them here (CtlColor, DrawItem). Without an owner of the framework's kind they
    // come here directly.
    void PaintOwnerDrawn(CDC* dc);

protected:
    bool PaintWindow() override;
};

}  // namespace platform
