// Binding a wrapper to a widget, the routing of the widget's events to the wrapper's handlers,
// and pointer tracking.
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

namespace platform {

namespace {

// Which wrapper each bound window has; one user-interface thread reads and writes it. A paint
// asks twice in a row for the same window (its colour and its draw request), so the last answer
// is kept at hand.
class BoundWindows {
public:
    // The last answer, null included, is reused until Insert or Remove resets lastWindow_. Null
    // must not be asked for: after a reset it would match lastWindow_ and return the old lastWnd_.
    // FromHandlePermanent keeps it out.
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

// Down, up and double-click numbers follow one another for each button, so the kind is an offset:
// a right double click is 0x0204 + 2 = 0x0206. Other buttons give 0, which DeliverInput leaves to
// the widget.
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

void ScreenToClient(const QWidget* window, CRect* rect) {
    if (window == nullptr) {
        return;
    }
    // The screen's origin in client coordinates is the shift to add. For a window at (100, 50) it
    // is (-100, -50), so a left edge of 120 becomes 20.
    const QPoint offset = window->mapFromGlobal(QPoint(0, 0));
    *rect = CRect(rect->left + offset.x(), rect->top + offset.y(), rect->right + offset.x(),
                  rect->bottom + offset.y());
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        return FALSE;
    }
    CWnd* wnd = CWnd::FromHandlePermanent(track->hwndTrack);
    return wnd != nullptr ? wnd->Track(track->dwFlags, track->dwHoverTime) : FALSE;
}

CWnd::CWnd() {
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setTimerType(Qt::PreciseTimer);
    connect(&hoverTimer_, &QTimer::timeout, this, [this] {
        if (trackFlags_ & TME_HOVER) {
            // Cleared before the notification, so that a handler can ask for the next hover from
            // within it.
            trackFlags_ &= ~TME_HOVER;
            Notify(WM_MOUSEHOVER);
        }
    });
}

CWnd::~CWnd() {
    UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(const QWidget* window) {
    return window != nullptr ? Bound().Find(window) : nullptr;
}

BOOL CWnd::SubclassWindow(QWidget* window) {
    // One wrapper per window and one window per wrapper; a second binding is refused, not swapped
    // in.
    if (hwnd_ != nullptr || window == nullptr || Bound().Contains(window)) {
        return FALSE;
    }
    hwnd_ = window;
    Bound().Insert(window, this);
    const auto* button = qobject_cast<const QPushButton*>(window);
    style_ = button != nullptr && button->isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // By the time this signal comes the widget part is already destroyed, so the pointer serves
    // only as a key; UnsubclassWindow, which calls the widget, is not usable here.
    connect(window, &QObject::destroyed, this, [this, window] {
        Bound().Remove(window);
        Forget();
    });
    // The binding and the style are in place before the hook, so it can look the wrapper up or
    // change the style; input arrives only after it, once the filter is installed.
    PreSubclassWindow();
    // The window hears of every move of the pointer over it, not only of those with a button
    // held down.
    hadMouseTracking_ = window->hasMouseTracking();
    window->setMouseTracking(true);
    window->installEventFilter(this);
    return TRUE;
}

QWidget* CWnd::UnsubclassWindow() {
    QWidget* window = hwnd_;
    if (window == nullptr) {
        return nullptr;
    }
    window->removeEventFilter(this);
    window->setMouseTracking(hadMouseTracking_);
    // Without this, the widget's death would later run the handler for a window that may have
    // another wrapper by then, and drop that one's entry.
    disconnect(window, &QObject::destroyed, this, nullptr);
    Bound().Remove(window);
    Forget();
    return window;
}

void CWnd::Forget() {
    hwnd_ = nullptr;
    // Also turns a leave still queued by Track into nothing, as that call checks the flag first.
    trackFlags_ = 0;
    hoverTimer_.stop();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    if (hwnd_ == nullptr) {
        return FALSE;
    }
    // Removal comes first, so a bit in both masks ends up set. From 0x01, removing BS_TYPEMASK and
    // adding BS_OWNERDRAW gives 0x0B. An unchanged style returns FALSE without a repaint.
    const DWORD style = (style_ & ~remove) | add;
    if (style == style_) {
        return FALSE;
    }
    style_ = style;
    if (flags & SWP_FRAMECHANGED) {
        hwnd_->update();
    }
    return TRUE;
}

CRect CWnd::GetClientRect() const {
    return hwnd_ != nullptr ? CRect(0, 0, hwnd_->width(), hwnd_->height()) : CRect();
}

CRect CWnd::GetWindowRect() const {
    if (hwnd_ == nullptr) {
        return CRect();
    }
    return platform::FromQRect(QRect(hwnd_->mapToGlobal(QPoint(0, 0)), hwnd_->size()));
}

QWidget* CWnd::GetParent() const {
    return hwnd_ != nullptr ? hwnd_->parentWidget() : nullptr;
}

void CWnd::Invalidate(BOOL) {
    if (hwnd_ != nullptr) {
        hwnd_->update();
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

HBRUSH CWnd::CtlColor(CDC*, UINT) {
    return nullptr;
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}

LRESULT CWnd::OnMouseHover(WPARAM, LPARAM) {
    return 0;
}

LRESULT CWnd::OnMouseLeave(WPARAM, LPARAM) {
    return 0;
}

bool CWnd::PaintWindow(QPaintEvent*) {
    return false;
}

BOOL CWnd::Track(DWORD flags, DWORD hoverTime) {
    if (hwnd_ == nullptr) {
        return FALSE;
    }
    const DWORD kinds = flags & (TME_HOVER | TME_LEAVE);
    // Cancelling drops just the kinds named; a leave request survives the cancelling of a hover.
    if (flags & TME_CANCEL) {
        trackFlags_ &= ~kinds;
        if (!(trackFlags_ & TME_HOVER)) {
            hoverTimer_.stop();
        }
        return TRUE;
    }
    trackFlags_ |= kinds;
    if (kinds & TME_HOVER) {
        // The timer takes an int, so longer times are capped at its largest value; uncapped they
        // would turn negative.
        hoverTimer_.start(static_cast<int>(hoverTime == HOVER_DEFAULT
                                               ? kDefaultHoverTime
                                               : std::min<DWORD>(hoverTime, 0x7FFFFFFF)));
    }
    // While a button is held, moves outside the window arrive too, so the last position can lie
    // outside it.
    if ((kinds & TME_LEAVE) && !hwnd_->rect().contains(lastMousePos_)) {
        // Already gone: the leave comes at once, as its own message.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The request may have been cancelled, or answered by a real leave, while this
                // call was queued.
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

void CWnd::Notify(UINT message) {
    if (hwnd_ == nullptr) {
        return;
    }
    MSG msg;
    msg.hwnd = hwnd_;
    msg.message = message;
    msg.wParam = lastMouseFlags_;
    msg.lParam = MAKELPARAM(lastMousePos_.x(), lastMousePos_.y());
    msg.pt = FromQPoint(hwnd_->mapToGlobal(lastMousePos_));
    // The hook may change the number; the choice below goes by the changed one, and any number but
    // these two is dropped.
    if (PreTranslateMessage(&msg)) {
        return;
    }
    if (msg.message == WM_MOUSEHOVER) {
        OnMouseHover(msg.wParam, msg.lParam);
    } else if (msg.message == WM_MOUSELEAVE) {
        OnMouseLeave(msg.wParam, msg.lParam);
    }
}

bool CWnd::DeliverInput(QEvent* event) {
    MSG msg;
    msg.hwnd = hwnd_;
    QMouseEvent* mouse = nullptr;
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            mouse = static_cast<QMouseEvent*>(event);
            // Kept for Notify and Track, which have no mouse event of their own to read.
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
            // The wheel turn goes in the high word. Cutting it to 16 bits first keeps a negative
            // turn from filling the bits above: -120 becomes 0xFF88, and wParam 0xFF880000 with no
            // keys or buttons held.
            msg.wParam =
                MouseKeyFlags(wheel->buttons(), wheel->modifiers()) |
                (static_cast<WPARAM>(static_cast<std::uint16_t>(wheel->angleDelta().y())) << 16);
            msg.pt = FromQPoint(wheel->globalPosition().toPoint());
            // Screen coordinates here, unlike the other mouse messages, whose lParam is in client
            // coordinates.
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
    if (PreTranslateMessage(&msg)) {
        return true;
    }
    if (mouse != nullptr && original == WM_LBUTTONDBLCLK && msg.message == WM_LBUTTONDOWN) {
        // The second click of a double click, handled as the press it was changed into.
        QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(),
                          mouse->globalPosition(), mouse->button(), mouse->buttons(),
                          mouse->modifiers(), mouse->pointingDevice());
        // The press goes through eventFilter again; the mark lets it pass there, or
        // PreTranslateMessage would see the same click twice. sendEvent returns after delivery, so
        // the event can live on the stack, and the mark is cleared before its address goes stale.
        redelivered_ = &press;
        QCoreApplication::sendEvent(hwnd_, &press);
        redelivered_ = nullptr;
        return true;
    }
    if (msg.message == WM_MOUSEMOVE) {
        // Cleared before the handler: unless it is set by the time the handler returns, the widget
        // does not get the move.
        passOn_ = false;
        // The signed 16-bit halves keep points left of or above the window: x = -5 is packed as
        // 0xFFFB and read back as -5.
        OnMouseMove(static_cast<UINT>(msg.wParam),
                    CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
        return !passOn_;
    }
    // Buttons, wheel and keys have no handler here, so the widget gets the original event.
    return false;
}

bool CWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched != hwnd_ || hwnd_ == nullptr || event == redelivered_) {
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
                // Cleared first, so that OnMouseLeave can ask anew; a pending hover ends with the
                // leave.
                trackFlags_ = 0;
                hoverTimer_.stop();
                Notify(WM_MOUSELEAVE);
            }
            return false;
        case QEvent::Paint:
            // True means the wrapper has painted, and keeps the widget's own paint from running.
            return PaintWindow(static_cast<QPaintEvent*>(event));
        default:
            return false;
    }
}

}  // namespace platform
