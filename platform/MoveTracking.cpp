// Window moves from the top band. The window manager moves the window where it can; where it
// cannot, the window follows the mouse itself. Either way the move ends when the button comes up,
// and a release that lands outside the window never reaches it, so any other sign that the button
// is up ends the move too: a later press, the mouse moving with no button held, the window losing
// activation with the button up.
#include <QApplication>
#include <QMouseEvent>

#include "platform/Dialog.h"
#include "platform/WindowManagerMove.h"

namespace platform {

void CDialogEx::StartMove() {
    EndMove();
    QPoint pressedAt = QCursor::pos();
    if (currentEvent_ != nullptr && currentEvent_->type() == QEvent::MouseButtonPress) {
        pressedAt = static_cast<QMouseEvent*>(currentEvent_)->globalPosition().toPoint();
    }
    moveGrabOffset_ = pressedAt - pos();
    move_ = StartSystemMove(windowHandle()) ? Move::System : Move::ByHand;
    // Moves with no button held reach only the application's filters when the control under the
    // mouse does not track it.
    qApp->installEventFilter(this);
}

void CDialogEx::EndMove() {
    if (move_ == Move::None) {
        return;
    }
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    // A window manager that never saw the release would go on moving the window until the next
    // click; taking back a move it has already finished changes nothing.
    if (move_ == Move::System) {
        CancelSystemMove(windowHandle());
    }
    move_ = Move::None;
}

bool CDialogEx::ShowsMoveButtonUp(QObject* watched, QEvent* event) const {
    if (move_ == Move::None || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseMove:
            return !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
        case QEvent::MouseButtonPress:
            return true;
        case QEvent::WindowDeactivate:
            // A window that is no longer active takes no more mouse input to follow. A window
            // manager that grabs the keyboard for its move takes the activation away while the
            // button is still down, though; only the button itself can tell then.
            return move_ == Move::ByHand || !LeftButtonHeld();
        default:
            return false;
    }
}

void CDialogEx::mouseMoveEvent(QMouseEvent* event) {
    if (move_ == Move::ByHand && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - moveGrabOffset_);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

}  // namespace platform
