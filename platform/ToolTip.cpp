/*
 * Shows tips for rectangles of windows through Qt's application-wide QToolTip. RelayEvent finds
 * the tool under the pointer and Arm starts a single timer; when it runs out, Show puts up the tip
 * of the pending tool. Presses, leaving and deactivation go through Hide, which drops both the tip
 * and the wait. pendingTool_ and shownTool_ are indexes into tools_, where tools are only appended
 * until DestroyWindow empties the list. Create must succeed before AddTool accepts anything.
 */
#include "platform/ToolTip.h"

#include <QCursor>
#include <QEvent>
#include <QTextDocument>
#include <QToolTip>

namespace platform {

namespace {

// The tip's text as the tip shows it: as plain text, wrapped, whatever it looks like.
QString TipMarkup(const QString& text) {
    // QToolTip guesses whether a text is rich text, so angle brackets could be read as tags; the
    // conversion escapes them. IsTipShown compares against this same markup.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace

CToolTipCtrl::CToolTipCtrl() {
    showTimer_.setSingleShot(true);
    // The delays are the user's to count on; a coarse timer may come a twentieth early.
    showTimer_.setTimerType(Qt::PreciseTimer);
    connect(&showTimer_, &QTimer::timeout, this, [this] { Show(pendingTool_); });
}

CToolTipCtrl::~CToolTipCtrl() {
    DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD) {
    if (created_ || parent == nullptr || !parent->IsWindow()) {
        return FALSE;
    }
    parent_ = parent->GetSafeHwnd();
    created_ = true;
    active_ = true;
    return TRUE;
}

BOOL CToolTipCtrl::DestroyWindow() {
    if (!created_) {
        return FALSE;
    }
    // Hide comes before the list is emptied, since IsTipShown looks up the shown tool's text in
    // it.
    Hide();
    for (const Tool& tool : tools_) {
        // A window with several tools holds this filter once; removing it again for the next tool
        // does nothing.
        if (tool.window != nullptr) {
            tool.window->removeEventFilter(this);
        }
    }
    tools_.clear();
    created_ = false;
    parent_ = nullptr;
    return TRUE;
}

BOOL CToolTipCtrl::IsWindow() const {
    return created_ && parent_ != nullptr;
}

// A tool is known by window and id together, so the same id on two windows names two tools.
int CToolTipCtrl::FindTool(const QWidget* window, UINT id) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (tools_[i].window == window && tools_[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Where rectangles overlap, the tool added first wins.
int CToolTipCtrl::ToolAt(const QWidget* window, const QPoint& point) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (tools_[i].window == window && platform::ToQRect(tools_[i].rect).contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const QString& text, const CRect& rect, UINT id) {
    if (!IsWindow() || window == nullptr || !window->IsWindow() || text.size() > kMaxTextLength ||
        FindTool(window->GetSafeHwnd(), id) >= 0) {
        return FALSE;
    }
    tools_.push_back(Tool{window->GetSafeHwnd(), id, rect, text});
    // The tip keeps an eye on its tools' windows itself, as it must hide when one goes away.
    window->GetSafeHwnd()->installEventFilter(this);
    return TRUE;
}

BOOL CToolTipCtrl::UpdateTipText(const QString& text, CWnd* window, UINT id) {
    const int tool = window != nullptr ? FindTool(window->GetSafeHwnd(), id) : -1;
    if (tool < 0 || text.size() > kMaxTextLength) {
        return FALSE;
    }
    tools_[static_cast<std::size_t>(tool)].text = text;
    if (shownTool_ == tool && IsTipShown()) {
        Show(tool);
    }
    return TRUE;
}

BOOL CToolTipCtrl::GetText(QString& text, CWnd* window, UINT id) const {
    const int tool = window != nullptr ? FindTool(window->GetSafeHwnd(), id) : -1;
    if (tool < 0) {
        return FALSE;
    }
    text = tools_[static_cast<std::size_t>(tool)].text;
    return TRUE;
}

void CToolTipCtrl::SetDelayTime(DWORD kind, int milliseconds) {
    switch (kind) {
        case TTDT_AUTOMATIC:
            // With 800 this gives 800, 8000 and 160; a negative value gives 500, 5000 and 100. A
            // wait already running keeps its old length.
            initial_ = milliseconds < 0 ? 500 : milliseconds;
            autopop_ = initial_ * 10;
            reshow_ = initial_ / 5;
            break;
        case TTDT_INITIAL:
            initial_ = std::max(milliseconds, 0);
            break;
        case TTDT_AUTOPOP:
            autopop_ = std::max(milliseconds, 0);
            break;
        case TTDT_RESHOW:
            reshow_ = std::max(milliseconds, 0);
            break;
        default:
            break;
    }
}

int CToolTipCtrl::GetDelayTime(DWORD kind) const {
    switch (kind) {
        case TTDT_INITIAL:
            return initial_;
        case TTDT_AUTOPOP:
            return autopop_;
        case TTDT_RESHOW:
            return reshow_;
        default:
            return 0;
    }
}

void CToolTipCtrl::Activate(BOOL activate) {
    active_ = activate != FALSE;
    if (!active_) {
        Hide();
    }
}

void CToolTipCtrl::Arm(int tool, const QPoint& global) {
    // Kept even when the tip stays put, so that a later Show from Update uses the newest position.
    pointer_ = global;
    if (tool == shownTool_ && IsTipShown()) {
        return;  // the tip stays where it is while the pointer moves over its tool
    }
    const bool another = IsTipShown();
    pendingTool_ = tool;
    // Each call restarts the wait, so the timer runs out only once the pointer rests. With delays
    // set from 500 the wait is 500, or 100 while another tool's tip is up.
    showTimer_.start(another ? reshow_ : initial_);
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (!IsWindow() || msg == nullptr) {
        return;
    }
    switch (msg->message) {
        case WM_MOUSEMOVE: {
            const int tool =
                ToolAt(msg->hwnd, QPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)));
            if (tool < 0) {
                Hide();
                // Sliding straight from one tool onto its neighbour does not get here, so the
                // quiet after a press goes on there.
                suppressed_ = false;
            } else if (!suppressed_ && active_) {
                Arm(tool, ToQPoint(msg->pt));
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            Hide();
            suppressed_ = true;
            break;
        case WM_MOUSELEAVE:
            Hide();
            suppressed_ = false;
            break;
        default:
            break;  // the tip has nothing to do with the other messages
    }
}

void CToolTipCtrl::Update() {
    if (!IsWindow() || !active_) {
        return;
    }
    if (IsTipShown()) {
        Show(shownTool_);
        return;
    }
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const QWidget* window = tools_[i].window;
        if (window == nullptr || !window->underMouse()) {
            continue;
        }
        const QPoint global = QCursor::pos();
        // Rectangles are in the window's own coordinates, so the screen position is mapped first;
        // Arm keeps the unmapped one for placing the tip.
        if (platform::ToQRect(tools_[i].rect).contains(window->mapFromGlobal(global))) {
            Arm(static_cast<int>(i), global);
            return;
        }
    }
}

void CToolTipCtrl::Show(int tool) {
    // The timer passes pendingTool_ by value, so clearing it here leaves the argument intact.
    pendingTool_ = -1;
    if (!IsWindow() || !active_ || tool < 0 || tool >= GetToolCount()) {
        return;
    }
    const Tool& t = tools_[static_cast<std::size_t>(tool)];
    if (t.window == nullptr || t.text.isEmpty()) {
        return;
    }
    QToolTip::showText(pointer_, TipMarkup(t.text), t.window, platform::ToQRect(t.rect), autopop_);
    shownTool_ = tool;
}

bool CToolTipCtrl::IsTipShown() const {
    if (shownTool_ < 0 || shownTool_ >= GetToolCount() || !QToolTip::isVisible()) {
        return false;
    }
    // QToolTip is shared by the whole application, so visibility alone does not prove the tip is
    // this control's; the text has to match too.
    return QToolTip::text() == TipMarkup(tools_[static_cast<std::size_t>(shownTool_)].text);
}

void CToolTipCtrl::Hide() {
    showTimer_.stop();
    pendingTool_ = -1;
    // Asked while shownTool_ is still set; a visible tip with a different text belongs to someone
    // else and stays up.
    if (IsTipShown()) {
        QToolTip::hideText();
    }
    shownTool_ = -1;
}

bool CToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            Hide();
            suppressed_ = false;
            break;
        default:
            break;
    }
    // The base returns false, which lets the window handle the event as well.
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
