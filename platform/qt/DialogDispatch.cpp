// Messages and events reaching the dialog's handlers: the messages the handlers send or post to
// their own window, the paint pass, the mouse buttons, the context menu, the dialog keys and
// drops.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QUrl>

#include "platform/Dialog.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/PaintPass.h"
#include "platform/qt/QtTypes.h"

namespace platform {

namespace {

QString FirstLine(const QString& text, bool skipComments) {
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && !(skipComments && line.startsWith(u'#'))) {
            return line;
        }
    }
    return {};
}

// The text a drop carries: the first URL as the source spelled it, or else the first line of its
// text, without the spaces around it; empty when it carries neither.
QString TextFromDrop(const QMimeData& data) {
    // The URL list as it came, not as QUrl would spell it again: the address has to reach the
    // handler exactly as the source wrote it, escapes and all.
    static const QString kUriList = QStringLiteral("text/uri-list");
    if (data.hasFormat(kUriList)) {
        const QString url = FirstLine(QString::fromUtf8(data.data(kUriList)), true);
        if (!url.isEmpty()) {
            return url;
        }
    }
    if (data.hasUrls() && !data.urls().isEmpty()) {
        return data.urls().constFirst().toString(QUrl::FullyEncoded);
    }
    return data.hasText() ? FirstLine(data.text(), false) : QString();
}

}  // namespace

INT_PTR CDialogEx::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            window_->close();
            return 0;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        case WM_COMMAND:
            return OnCommand(wParam, lParam);
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) {
                window_->Move().Start(window_->PressPosition(), window_->PressByTouch());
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
        window_, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); },
        Qt::QueuedConnection);
}

bool CDialogEx::Window::PressByTouch() const {
    if (currentEvent_ == nullptr || currentEvent_->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const QPointingDevice* device = static_cast<QMouseEvent*>(currentEvent_)->pointingDevice();
    return device != nullptr && device->type() == QInputDevice::DeviceType::TouchScreen;
}

QPointF CDialogEx::Window::PressPosition() const {
    if (currentEvent_ != nullptr && currentEvent_->type() == QEvent::MouseButtonPress) {
        return static_cast<QMouseEvent*>(currentEvent_)->globalPosition();
    }
    return QCursor::pos();
}

void CDialogEx::Window::DefaultHandling() {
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

void CDialogEx::Window::paintEvent(QPaintEvent*) {
    if (owner_ == nullptr) {
        return;
    }
    QPainter painter(this);
    paintPainter_ = &painter;
    const PaintPass pass(ToHwnd(this), &painter);
    {
        CPaintDC dc(owner_);
        if (!owner_->OnEraseBkgnd(&dc)) {
            owner_->CDialogEx::OnEraseBkgnd(&dc);
        }
    }
    owner_->OnPaint();
    paintPainter_ = nullptr;
}

void CDialogEx::Window::mousePressEvent(QMouseEvent* event) {
    // A move from an earlier press is over by now, wherever its release went.
    move_.End();
    if (event->button() != Qt::LeftButton || owner_ == nullptr) {
        QDialog::mousePressEvent(event);
        return;
    }
    currentEvent_ = event;
    owner_->OnLButtonDown(static_cast<UINT>(event->buttons().toInt()),
                          FromQPoint(event->position().toPoint()));
    currentEvent_ = nullptr;
}

void CDialogEx::Window::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || owner_ == nullptr) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    // The release of a move ends the move and is not the window's.
    if (move_.Release(event->globalPosition().toPoint())) {
        return;
    }
    currentEvent_ = event;
    owner_->OnLButtonUp(static_cast<UINT>(event->buttons().toInt()),
                        FromQPoint(event->position().toPoint()));
    currentEvent_ = nullptr;
}

void CDialogEx::Window::mouseMoveEvent(QMouseEvent* event) {
    if (move_.Follow(event->globalPosition().toPoint(),
                     event->buttons().testFlag(Qt::LeftButton))) {
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CDialogEx::Window::contextMenuEvent(QContextMenuEvent* event) {
    if (owner_ != nullptr) {
        owner_->OnContextMenu(ToHwnd(this), FromQPoint(event->globalPos()));
    }
}

void CDialogEx::Window::keyPressEvent(QKeyEvent* event) {
    if (owner_ != nullptr &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                owner_->OnOK();
                return;
            case Qt::Key_Escape:
                owner_->OnCancel();
                return;
            default:
                break;
        }
    }
    QDialog::keyPressEvent(event);
}

bool CDialogEx::Window::HandleMenuKey(QEvent* event) {
    bool menuKey = false;
    if (event->type() == QEvent::ContextMenu) {
        // The Menu key arrives as a context-menu request from the keyboard; a right-click in a
        // control stays the control's own.
        menuKey = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        menuKey = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    }
    if (menuKey && owner_ != nullptr) {
        event->accept();
        owner_->ShowSystemMenu(FromQPoint(mapToGlobal(QPoint(0, 0))));
        return true;
    }
    return false;
}

bool CDialogEx::Window::HandleDrop(QEvent* event) {
    if (!acceptDrops_ || owner_ == nullptr) {
        return false;
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!TextFromDrop(*drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString text = TextFromDrop(*drop->mimeData());
            if (text.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            owner_->OnDropText(FromQString(text));
            return true;
        }
        default:
            return false;
    }
}

bool CDialogEx::Window::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
            // The system-menu keys are the window's wherever the focus is, so every control
            // shows them to the window first; so are drops, wherever they land.
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
                child->installEventFilter(this);
            }
            break;
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
            if (HandleMenuKey(event)) {
                return true;
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (HandleDrop(event)) {
                return true;
            }
            break;
        default:
            break;
    }
    const bool handled = QDialog::event(event);
    if (centrePending_ && (event->type() == QEvent::WindowActivate ||
                           event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // Once the window manager has framed the window, centre the frame, not the bare window.
        if (frameGeometry().size() != size()) {
            centrePending_ = false;
            Centre();
        } else if (event->type() == QEvent::WindowActivate) {
            centrePending_ = false;  // active without a frame: there is none to allow for
        }
    }
    return handled;
}

bool CDialogEx::Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        (HandleMenuKey(event) || HandleDrop(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogEx::Window::closeEvent(QCloseEvent* event) {
    if (isVisible() && owner_ != nullptr) {
        owner_->OnCancel();
    }
    event->accept();
}

}  // namespace platform
