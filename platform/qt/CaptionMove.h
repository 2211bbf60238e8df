// Window moves from a caption press. The window manager moves the window where it can; where it
// cannot, the window follows the mouse itself. Either way the move ends when the button comes up,
// and a release that lands outside the window never reaches it, so any other sign that the button
// is up ends the move too: a later press, the mouse moving with no button held, the window losing
// activation with the button up.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace platform {

class CaptionMove : public QObject {
public:
    explicit CaptionMove(QWidget* window) : window_(window) {}
    ~CaptionMove() override { End(); }

    // The press at pressedAt (on the screen) starts a move; byTouch: a touch passed on as a press.
    void Start(const QPointF& pressedAt, bool byTouch = false);
    // The move is over: the button is up, whether or not its release reached the window.
    void End();
    bool IsMoving() const { return move_ != Kind::None; }
    // A move by hand follows the mouse; true when the event was the move's.
    bool Follow(const QPoint& globalPos, bool leftHeld);
    // The release of a move ends the move and is not the window's; true when there was one.
    bool Release(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the event shows that the button of a move is up; the release itself aside.
    bool ShowsButtonUp(QObject* watched, QEvent* event) const;

    QWidget* window_;
    // Handed to the window manager at the press; followed by hand where it cannot move windows.
    // While the window manager has it, the release goes there; one that still reaches the window
    // came before the window manager took the mouse.
    enum class Kind { None, System, ByHand };
    Kind move_ = Kind::None;
    QPoint grabOffset_;
};

}  // namespace platform
