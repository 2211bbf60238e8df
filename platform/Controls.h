// Child controls whose look the owning dialog decides: an edit box that asks its owner for its
// colours before it paints, an owner-drawn push button, a plain push button, and static text and
// icon controls. Each makes its window in the owner's window, in the order of the dialog's
// template, which is also the tab order; a click reaches the owner as CDialogEx::OnCommand.
#pragma once

#include "platform/Wnd.h"

namespace platform {

class CDialogEx;

// Notification codes of WM_COMMAND.
inline constexpr UINT BN_CLICKED = 0;

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr unsigned LOWORD(WPARAM w) {
    return static_cast<unsigned>(w & 0xFFFF);
}
constexpr unsigned HIWORD(WPARAM w) {
    return static_cast<unsigned>((w >> 16) & 0xFFFF);
}

// A control of the dialog's own making: its window lives as long as the object.
class CControl : public CWnd {
public:
    ~CControl() override;

protected:
    CControl() = default;
};

class CEdit : public CControl {
public:
    CEdit(CDialogEx* owner, int id);
    // The framework's edit border, drawn in the themed edit frame colour.
    static constexpr COLORREF kBorderColor = RGB(122, 122, 122);

    // Asks the owner for the box's colours again; an owner whose colours change calls it. The
    // box asks once by itself, before it is first shown.
    void UpdateColors();
    // Whether the box takes dropped text itself, where the mouse is; off, a drop goes to the
    // owner (CDialogEx::DragAcceptFiles).
    void SetAcceptDrops(BOOL accept);
};

// BS_OWNERDRAW: input, focus and the pressed state are the button's; its look is the owner's.
class COwnerDrawButton : public CControl {
public:
    COwnerDrawButton(CDialogEx* owner, int id, const CString& text);
};

// A push button drawn by the platform; the default one (BS_DEFPUSHBUTTON) answers Enter.
class CPushButton : public CControl {
public:
    CPushButton(CDialogEx* owner, int id, const CString& text, BOOL defaultButton = FALSE);
};

// SS_LEFT text taken as it is (no mnemonics), or SS_ICON: an icon of the program's resources.
class CStatic : public CControl {
public:
    CStatic(CDialogEx* owner, int id, const CString& text);
    // The icon resource at the standard icon size, at the control's top left.
    CStatic(CDialogEx* owner, int id, UINT iconResource);
};

}  // namespace platform
