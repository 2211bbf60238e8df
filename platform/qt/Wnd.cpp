// Binding a wrapper to a widget, the routing of the widget's events to the wrapper's handlers,
// and pointer tracking.
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include "platform/qt/QtTypes.h"
#include "platform/qt/WndImpl.h"

namespace platform {

namespace {

// Which wrapper each bound window has; one user-interface thread reads and writes it. A paint
// asks twice in a row for the same window (its colour and its draw request), so the last answer
// is kept at hand.
class BoundWindows {
public:
    CWnd* Find(const QWidget* window) {
        if (window != lastWindow_) {
            lastWindow_ = window;
            lastWnd_ = bound_.value(window, nullptr);
        }
        return lastWnd_;
    }
    bool Contains(const QWidget* window) const { return bound_.contains(window); }
    void Insert(const QWidget* window, CWnd* wnd) {
        bound_.insert(window, wnd);
        lastWindow_ = nullptr;
    }
    void Remove(const QWidget* window) {
        bound_.remove(window);
        lastWindow_ = nullptr;
    }

private:
    QHash<const QWidget*, CWnd*> bound_;
    const QWidget* lastWindow_ = nullptr;
    CWnd* lastWnd_ = nullptr;
};

BoundWindows& Bound() {
    static BoundWindows bound;
    return bound;
}

UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    flags |= buttons.testFlag(Qt::LeftButton) ? MK_LBUTTON : 0;
    flags |= buttons.testFlag(Qt::RightButton) ? MK_RBUTTON : 0;
    flags |= buttons.testFlag(Qt::MiddleButton) ? MK_MBUTTON : 0;
    flags |= modifiers.testFlag(Qt::ShiftModifier) ? MK_SHIFT : 0;
    flags |= modifiers.testFlag(Qt::ControlModifier) ? MK_CONTROL : 0;
    return flags;
}

UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
    const int kind = type == QEvent::MouseButtonPress     ? 0
                     : type == QEvent::MouseButtonRelease ? 1
                                                          : 2;
    switch (button) {
        case Qt::LeftButton:
            return WM_LBUTTONDOWN + static_cast<UINT>(kind);
        case Qt::RightButton:
            return WM_RBUTTONDOWN + static_cast<UINT>(kind);
        case Qt::MiddleButton:
            return WM_MBUTTONDOWN + static_cast<UINT>(kind);
        default:
            return 0;
    }
}

}  // namespace

void ScreenToClient(HWND hwnd, CRect* rect) {
    const QWidget* window = ToWidget(hwnd);
    if (window == nullptr) {
        return;
    }
    const QPoint offset = window->mapFromGlobal(QPoint(0, 0));
    *rect = CRect(rect->left + offset.x(), rect->top + offset.y(), rect->right + offset.x(),
                  rect->bottom + offset.y());
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        return FALSE;
    }
    CWnd* wnd = CWnd::FromHandlePermanent(track->hwndTrack);
    return wnd != nullptr ? wnd->impl_->Track(track->dwFlags, track->dwHoverTime) : FALSE;
}

CWnd::Impl::Impl(CWnd* owner) : owner_(owner) {
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setTimerType(Qt::PreciseTimer);
    connect(&hoverTimer_, &QTimer::timeout, this, [this] {
        if (trackFlags_ & TME_HOVER) {
            trackFlags_ &= ~TME_HOVER;
            Notify(WM_MOUSEHOVER);
        }
    });
}

CWnd::Impl::~Impl() = default;

void CWnd::Impl::Attach(CWnd& wnd, QWidget* window) {
    wnd.impl_->hwnd_ = window;
    wnd.impl_->attachedOnly_ = true;
}

CWnd::CWnd() : impl_(std::make_unique<Impl>(this)) {}

CWnd::~CWnd() {
    UnsubclassWindow();
}

HWND CWnd::GetSafeHwnd() const {
    return ToHwnd(impl_->hwnd_);
}

DWORD CWnd::GetStyle() const {
    return impl_->style_;
}

void CWnd::Default() {
    impl_->passOn_ = true;
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    return window != nullptr ? Bound().Find(ToWidget(window)) : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    QWidget* window = ToWidget(hwnd);
    if (impl_->hwnd_ != nullptr || window == nullptr || Bound().Contains(window)) {
        return FALSE;
    }
    impl_->hwnd_ = window;
    Bound().Insert(window, this);
    const auto* button = qobject_cast<const QPushButton*>(window);
    impl_->style_ = button != nullptr && button->isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    Impl* impl = impl_.get();
    QObject::connect(window, &QObject::destroyed, impl, [impl, window] {
        Bound().Remove(window);
        impl->Forget();
    });
    PreSubclassWindow();
    // The window hears of every move of the pointer over it, not only of those with a button
    // held down.
    impl_->hadMouseTracking_ = window->hasMouseTracking();
    window->setMouseTracking(true);
    window->installEventFilter(impl);
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    QWidget* window = impl_->hwnd_;
    if (window == nullptr) {
        return nullptr;
    }
    if (impl_->attachedOnly_) {
        impl_->hwnd_ = nullptr;
        return ToHwnd(window);
    }
    window->removeEventFilter(impl_.get());
    window->setMouseTracking(impl_->hadMouseTracking_);
    QObject::disconnect(window, &QObject::destroyed, impl_.get(), nullptr);
    Bound().Remove(window);
    impl_->Forget();
    return ToHwnd(window);
}

void CWnd::Impl::Forget() {
    hwnd_ = nullptr;
    trackFlags_ = 0;
    hoverTimer_.stop();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    if (impl_->hwnd_ == nullptr) {
        return FALSE;
    }
    const DWORD style = (impl_->style_ & ~remove) | add;
    if (style == impl_->style_) {
        return FALSE;
    }
    impl_->style_ = style;
    if (flags & SWP_FRAMECHANGED) {
        impl_->hwnd_->update();
    }
    return TRUE;
}

CRect CWnd::GetClientRect() const {
    const QWidget* w = impl_->hwnd_;
    return w != nullptr ? CRect(0, 0, w->width(), w->height()) : CRect();
}

CRect CWnd::GetWindowRect() const {
    const QWidget* w = impl_->hwnd_;
    if (w == nullptr) {
        return CRect();
    }
    return platform::FromQRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

HWND CWnd::GetParent() const {
    return impl_->hwnd_ != nullptr ? ToHwnd(impl_->hwnd_->parentWidget()) : nullptr;
}

void CWnd::Invalidate(BOOL) {
    if (impl_->hwnd_ != nullptr) {
        impl_->hwnd_->update();
    }
}

BOOL CWnd::Impl::Track(DWORD flags, DWORD hoverTime) {
    if (hwnd_ == nullptr) {
        return FALSE;
    }
    const DWORD kinds = flags & (TME_HOVER | TME_LEAVE);
    if (flags & TME_CANCEL) {
        trackFlags_ &= ~kinds;
        if (!(trackFlags_ & TME_HOVER)) {
            hoverTimer_.stop();
        }
        return TRUE;
    }
    trackFlags_ |= kinds;
    if (kinds & TME_HOVER) {
        hoverTimer_.start(static_cast<int>(hoverTime == HOVER_DEFAULT
                                               ? kDefaultHoverTime
                                               : std::min<DWORD>(hoverTime, 0x7FFFFFFF)));
    }
    if ((kinds & TME_LEAVE) && !hwnd_->rect().contains(lastMousePos_)) {
        // Already gone: the leave comes at once, as its own message.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (trackFlags_ & TME_LEAVE) {
                    trackFlags_ = 0;
                    hoverTimer_.stop();
                    Notify(WM_MOUSELEAVE);
                }
            },
            Qt::QueuedConnection);
    }
    return TRUE;
}

void CWnd::Impl::Notify(UINT message) {
    if (hwnd_ == nullptr) {
        return;
    }
    MSG msg;
    msg.hwnd = ToHwnd(hwnd_);
    msg.message = message;
    msg.wParam = lastMouseFlags_;
    msg.lParam = MAKELPARAM(lastMousePos_.x(), lastMousePos_.y());
    msg.pt = FromQPoint(hwnd_->mapToGlobal(lastMousePos_));
    if (owner_->PreTranslateMessage(&msg)) {
        return;
    }
    if (msg.message == WM_MOUSEHOVER) {
        owner_->OnMouseHover(msg.wParam, msg.lParam);
    } else if (msg.message == WM_MOUSELEAVE) {
        owner_->OnMouseLeave(msg.wParam, msg.lParam);
    }
}

bool CWnd::Impl::DeliverInput(QEvent* event) {
    MSG msg;
    msg.hwnd = ToHwnd(hwnd_);
    QMouseEvent* mouse = nullptr;
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            mouse = static_cast<QMouseEvent*>(event);
            lastMousePos_ = mouse->position().toPoint();
            lastMouseFlags_ = MouseKeyFlags(mouse->buttons(), mouse->modifiers());
            msg.message = event->type() == QEvent::MouseMove
                              ? WM_MOUSEMOVE
                              : ButtonMessage(event->type(), mouse->button());
            msg.wParam = lastMouseFlags_;
            msg.lParam = MAKELPARAM(lastMousePos_.x(), lastMousePos_.y());
            msg.pt = FromQPoint(mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            msg.message = WM_MOUSEWHEEL;
            msg.wParam =
                MouseKeyFlags(wheel->buttons(), wheel->modifiers()) |
                (static_cast<WPARAM>(static_cast<std::uint16_t>(wheel->angleDelta().y())) << 16);
            msg.pt = FromQPoint(wheel->globalPosition().toPoint());
            msg.lParam = MAKELPARAM(msg.pt.x, msg.pt.y);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            msg.message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            msg.wParam = static_cast<WPARAM>(static_cast<QKeyEvent*>(event)->key());
            break;
        default:
            return false;
    }
    if (msg.message == 0) {
        return false;  // a button the framework has no message for
    }
    if (mouse != nullptr && msg.message == WM_MOUSEMOVE && (trackFlags_ & TME_HOVER)) {
        hoverTimer_.start();  // the pointer has not come to rest yet
    }
    const UINT original = msg.message;
    if (owner_->PreTranslateMessage(&msg)) {
        return true;
    }
    if (mouse != nullptr && original == WM_LBUTTONDBLCLK && msg.message == WM_LBUTTONDOWN) {
        // The second click of a double click, handled as the press it was changed into.
        QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(),
                          mouse->modifiers(), mouse->pointingDevice());
        redelivered_ = &press;
        QCoreApplication::sendEvent(hwnd_, &press);
        redelivered_ = nullptr;
        return true;
    }
    if (msg.message == WM_MOUSEMOVE) {
        passOn_ = false;
        owner_->OnMouseMove(static_cast<UINT>(msg.wParam),
                            CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
        return !passOn_;
    }
    return false;
}

bool CWnd::Impl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != hwnd_ || hwnd_ == nullptr || attachedOnly_ || event == redelivered_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return DeliverInput(event);
        case QEvent::Leave:
            if (trackFlags_ & TME_LEAVE) {
                trackFlags_ = 0;
                hoverTimer_.stop();
                Notify(WM_MOUSELEAVE);
            }
            return false;
        case QEvent::Paint:
            return owner_->PaintWindow();
        default:
            return false;
    }
}

}  // namespace platform
