// The Qt window of a CDialogEx: a QDialog that routes its events to the dialog's handlers, runs
// the caption move and opens the system menu from the mouse and the keyboard.
#pragma once

#include <QDialog>
#include <QPointer>

#include "platform/Dialog.h"
#include "platform/qt/CaptionMove.h"

class QPainter;

namespace platform {

class CDialogEx::Window : public QDialog {
public:
    Window(CDialogEx* owner, QWidget* parent);
    ~Window() override;

    CDialogEx* Owner() const { return owner_; }
    // The context of the paint pass under way, for CPaintDC and CWindowDC; null outside one.
    QPainter* PaintPainter() const { return paintPainter_; }
    CaptionMove& Move() { return move_; }
    // The handler's default: the base widget's handling of the event now being handled.
    void DefaultHandling();
    // Where the press now being handled went down, on the screen; the mouse's place otherwise.
    QPointF PressPosition() const;
    // Whether that press is a touch that Qt passes on as a mouse press.
    bool PressByTouch() const;
    // Centred on the owner, or on the primary screen's work area, and kept inside that area.
    void Centre();
    // Centring waits for the window manager's frame, which a decorated window learns only after
    // it has been shown.
    void CentreWhenFramed() { centrePending_ = true; }
    bool initialised_ = false;
    bool acceptDrops_ = false;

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
    // Drags and drops of links and text, anywhere on the window, for OnDropText.
    bool HandleDrop(QEvent* event);

    friend class CDialogEx;
    CDialogEx* owner_;
    QPainter* paintPainter_ = nullptr;
    QEvent* currentEvent_ = nullptr;
    CaptionMove move_;
    bool centrePending_ = false;
};

// The dialog whose window this is, or null.
CDialogEx* DialogOf(const QWidget* window);

}  // namespace platform
