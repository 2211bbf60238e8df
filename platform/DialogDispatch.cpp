// Messages and events reaching the dialog's handlers: the messages the handlers send or post to
// their own window, the paint pass, the mouse buttons, the context menu and the dialog keys.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Dialog.h"
#include "platform/qt/PaintPass.h"

namespace platform {

INT_PTR CDialogEx::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            close();
            return 0;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) {
                StartMove();
            }
            return 0;
        case WM_ICONERASEBKGND:
            // The framework's own erase, whatever the window's handler paints.
            if (auto* dc = reinterpret_cast<CDC*>(wParam); dc != nullptr) {
                CDialogEx::OnEraseBkgnd(dc);
            }
            return 1;
        default:
            return 0;
    }
}

void CDialogEx::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); },
        Qt::QueuedConnection);
}

void CDialogEx::Default() {
    if (currentEvent_ == nullptr) {
        return;
    }
    switch (currentEvent_->type()) {
        case QEvent::MouseButtonPress:
            QDialog::mousePressEvent(static_cast<QMouseEvent*>(currentEvent_));
            break;
        case QEvent::MouseButtonRelease:
            QDialog::mouseReleaseEvent(static_cast<QMouseEvent*>(currentEvent_));
            break;
        default:
            break;
    }
}

void CDialogEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPainter_ = &painter;
    const PaintPass pass(ToHwnd(this), &painter);
    {
        CPaintDC dc(this);
        if (!OnEraseBkgnd(&dc)) {
            CDialogEx::OnEraseBkgnd(&dc);
        }
    }
    OnPaint();
    paintPainter_ = nullptr;
}

void CDialogEx::mousePressEvent(QMouseEvent* event) {
    // A move from an earlier press is over by now, wherever its release went.
    EndMove();
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    currentEvent_ = event;
    OnLButtonDown(static_cast<UINT>(event->buttons().toInt()),
                  FromQPoint(event->position().toPoint()));
    currentEvent_ = nullptr;
}

void CDialogEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    // The release of a move ends the move and is not the window's.
    if (move_ == Move::ByHand) {
        move(event->globalPosition().toPoint() - moveGrabOffset_);
    }
    if (move_ != Move::None) {
        EndMove();
        return;
    }
    currentEvent_ = event;
    OnLButtonUp(static_cast<UINT>(event->buttons().toInt()),
                FromQPoint(event->position().toPoint()));
    currentEvent_ = nullptr;
}

void CDialogEx::contextMenuEvent(QContextMenuEvent* event) {
    OnContextMenu(this, FromQPoint(event->globalPos()));
}

void CDialogEx::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                OnOK();
                return;
            case Qt::Key_Escape:
                OnCancel();
                return;
            default:
                break;
        }
    }
    QDialog::keyPressEvent(event);
}

}  // namespace platform
