// A dialog in the framework's manner on QDialog: Qt's events reach the named handlers, and a
// handler that wants the framework's own behaviour calls Default(). One paint pass erases, then
// paints; the window has no frame of its own, so window and client area coincide.
#pragma once

#include <QDialog>
#include <QIcon>

#include <memory>

#include "platform/Controls.h"
#include "platform/DC.h"
#include "platform/SystemMenu.h"

namespace platform {

inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr WPARAM HTCAPTION = 2;
inline constexpr int ICON_SMALL = 0;
inline constexpr int ICON_BIG = 1;

class CDialogEx : public QDialog {
    Q_OBJECT
public:
    explicit CDialogEx(QWidget* parent = nullptr);
    ~CDialogEx() override;

    // Creates the dialog's window state once (OnInitDialog) and runs it modally; IDOK or IDCANCEL.
    INT_PTR DoModal();
    // What DoModal does before its loop: initialises the dialog and shows it centred.
    void Create();

    CMenu* GetSystemMenu(BOOL revert);
    // Opens the system menu at a point on the screen and carries out the command chosen.
    void ShowSystemMenu(const CPoint& screenPoint);
    void SetIcon(HICON icon, BOOL bigIcon);
    BOOL IsIconic() const { return isMinimized(); }
    CRect GetClientRect() const { return CRect(0, 0, width(), height()); }
    CRect GetWindowRect() const { return platform::FromQRect(frameGeometry()); }

    // The few messages the handlers send or post to their own window.
    INT_PTR SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Handlers, with the framework's behaviour where they are not overridden.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnNcPaint();
    virtual void OnPaint();
    virtual HBRUSH OnCtlColor(CDC* dc, QWidget* control, UINT kind);
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnContextMenu(QWidget* window, CPoint screenPoint);

    // The framework's handling of the message now being handled.
    void Default();

    // The context of the paint pass under way, for CPaintDC and CWindowDC; null outside one.
    QPainter* PaintPainter() const { return paintPainter_; }

    // A caption press starts a window move that lasts until the button comes up; that release
    // belongs to the move, not to the window.
    bool IsMoving() const { return move_ != Move::None; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The system menu from the keyboard: Alt+Space, Shift+F10 and the Menu key, wherever the
    // focus is in the window. Gives whether the event was one of those.
    bool HandleMenuKey(QEvent* event);

    // Window moves (MoveTracking.cpp).
    void StartMove();
    // The move is over: the button is up, whether or not its release reached the window.
    void EndMove();
    // Whether the event shows that the button of a move is up; the release itself aside.
    bool ShowsMoveButtonUp(QObject* watched, QEvent* event) const;

    // Centred on the owner, or on the primary screen's work area, and kept inside that area.
    void Centre();

    bool initialised_ = false;
    std::unique_ptr<CMenu> systemMenu_;
    QPainter* paintPainter_ = nullptr;
    QEvent* currentEvent_ = nullptr;
    // Handed to the window manager at the press; followed by hand where it cannot move windows.
    // While the window manager has it, the release goes there; one that still reaches the window
    // came before the window manager took the mouse.
    enum class Move { None, System, ByHand };
    Move move_ = Move::None;
    QPoint moveGrabOffset_;
    // Centring waits for the window manager's frame, which a decorated window learns only after
    // it has been shown.
    bool centrePending_ = false;
    CBrush defaultBrush_;
};

}  // namespace platform
