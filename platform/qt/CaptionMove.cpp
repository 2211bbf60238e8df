#include "platform/qt/CaptionMove.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/qt/WindowManagerMove.h"

namespace platform {

void CaptionMove::Start(const QPointF& pressedAt, bool byTouch) {
    End();
    grabOffset_ = pressedAt.toPoint() - window_->pos();
    move_ =
        StartSystemMove(window_->windowHandle(), pressedAt, byTouch) ? Kind::System : Kind::ByHand;
    // Moves with no button held reach only the application's filters when the control under the
    // mouse does not track it.
    qApp->installEventFilter(this);
}

void CaptionMove::End() {
    if (move_ == Kind::None) {
        return;
    }
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    // A window manager that never saw the release would go on moving the window until the next
    // click; taking back a move it has already finished changes nothing.
    if (move_ == Kind::System) {
        CancelSystemMove(window_->windowHandle());
    }
    move_ = Kind::None;
}

bool CaptionMove::Follow(const QPoint& globalPos, bool leftHeld) {
    if (move_ == Kind::ByHand && leftHeld) {
        window_->move(globalPos - grabOffset_);
        return true;
    }
    return false;
}

bool CaptionMove::Release(const QPoint& globalPos) {
    if (move_ == Kind::ByHand) {
        window_->move(globalPos - grabOffset_);
    }
    if (move_ == Kind::None) {
        return false;
    }
    End();
    return true;
}

bool CaptionMove::ShowsButtonUp(QObject* watched, QEvent* event) const {
    if (move_ == Kind::None || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window_) {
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
            return move_ == Kind::ByHand || !LeftButtonHeld();
        default:
            return false;
    }
}

bool CaptionMove::eventFilter(QObject* watched, QEvent* event) {
    if (ShowsButtonUp(watched, event)) {
        End();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
