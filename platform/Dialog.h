// A dialog in the framework's manner: the platform's events reach the named handlers, and a
// handler that wants the framework's own behaviour calls Default(). One paint pass erases, then
// paints; the window has no frame of its own, so window and client area coincide. The window
// itself is the backend's; this object is its message map.
#pragma once

#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/DC.h"
#include "platform/SystemMenu.h"
#include "platform/Wnd.h"

namespace platform {

inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr WPARAM HTCAPTION = 2;
inline constexpr int ICON_SMALL = 0;
inline constexpr int ICON_BIG = 1;

// Window styles of a dialog template.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;

class CDialogEx : public CWnd {
public:
    // A dialog with no parent is owned by the program's main window when it runs.
    explicit CDialogEx(CWnd* parent = nullptr);
    // A dialog made from the template of that id where the platform keeps dialog templates among
    // the program's resources (Windows); elsewhere the constructor's own layout is the template.
    CDialogEx(UINT templateId, CWnd* parent) : CDialogEx(parent) { templateId_ = templateId; }
    ~CDialogEx() override;
    UINT GetTemplateId() const { return templateId_; }

    // Creates the dialog's window state once (OnInitDialog) and runs it modally; IDOK or IDCANCEL.
    INT_PTR DoModal();
    // What DoModal does before its loop: initialises the dialog and shows it centred.
    void Create();
    // Ends the modal run with the result, and hides the window.
    void EndDialog(INT_PTR result);

    // The template's part: the window's style (WS_POPUP alone gives a window without frame or
    // caption; WS_CAPTION a framed one with a title), its size (fixed: a dialog has no sizing
    // border), its font, by the first of the faces that the system has.
    void SetDialogStyle(DWORD style);
    void MoveWindow(const CRect& rect, BOOL repaint = TRUE);
    void SetFont(const std::vector<CString>& faces, int pointSize);
    // Links and text dropped anywhere on the window reach OnDropText.
    void DragAcceptFiles(BOOL accept = TRUE);

    CMenu* GetSystemMenu(BOOL revert);
    // Opens the system menu at a point on the screen and carries out the command chosen.
    void ShowSystemMenu(const CPoint& screenPoint);
    void SetIcon(HICON icon, BOOL bigIcon);
    BOOL IsIconic() const;
    CRect GetClientRect() const;
    CRect GetWindowRect() const;
    CPoint ScreenToClient(const CPoint& screenPoint) const;
    CPoint ClientToScreen(const CPoint& clientPoint) const;
    // The dots per inch of the pixels the window counts in: on Windows those of the monitor it
    // is on (the program lays itself out in device pixels there); 96 where the toolkit scales
    // logical pixels to the screen by itself.
    UINT GetDpi() const;

    // The few messages the handlers send or post to their own window.
    INT_PTR SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Handlers, with the framework's behaviour where they are not overridden.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // A control's notification: LOWORD(wParam) the control's id, HIWORD(wParam) the code. The
    // framework's: IDOK and IDCANCEL end the dialog. TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* dc) override;
    virtual void OnNcPaint();
    virtual void OnPaint();
    virtual HBRUSH OnCtlColor(CDC* dc, HWND control, UINT kind);
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnContextMenu(HWND window, CPoint screenPoint);
    // A link or text dropped on the window (DragAcceptFiles): the first link as its source spelled
    // it, or else the first line of the text, trimmed; never empty.
    virtual void OnDropText(const CString& text);
    // The window moved to a monitor of another DPI (or the monitor's scale changed): it has its
    // new place already, and lays itself out again for GetDpi(). The framework's: nothing.
    virtual void OnDpiChanged() {}

    // The framework's handling of the message now being handled.
    void Default();

    // A caption press starts a window move that lasts until the button comes up; that release
    // belongs to the move, not to the window.
    bool IsMoving() const;

    // The backend's window of the dialog; defined by the backend.
    class Window;

private:
    UINT templateId_ = 0;
    Window* window_;  // owned: deleted with the dialog unless its owner took it first
    std::unique_ptr<CMenu> systemMenu_;
    CBrush defaultBrush_;
};

}  // namespace platform
