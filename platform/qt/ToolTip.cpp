#include "platform/ToolTip.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <vector>

#include "platform/qt/QtTypes.h"

namespace platform {

class ToolTipImpl : public QObject {
public:
    static constexpr int kMaxTextLength = CToolTipCtrl::kMaxTextLength;

    ToolTipImpl();
    ~ToolTipImpl() override;

    // The control's window, owned by the parent's window; active from the start.
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL DestroyWindow();
    BOOL IsWindow() const;

    // FALSE, and nothing changed, for a text longer than kMaxTextLength (an invalid argument),
    // a window that is not bound, or a tool that is there already / is not there.
    BOOL AddTool(CWnd* window, const QString& text, const CRect& rect, UINT id);
    BOOL UpdateTipText(const QString& text, CWnd* window, UINT id);
    BOOL GetText(QString& text, CWnd* window, UINT id) const;
    int GetToolCount() const { return static_cast<int>(tools_.size()); }

    // TTDT_AUTOMATIC sets the initial delay and the others in proportion to it: shown for ten
    // times as long, shown again after a fifth of it when the pointer moves to another tool.
    void SetDelayTime(DWORD kind, int milliseconds);
    int GetDelayTime(DWORD kind) const;
    void Activate(BOOL activate);
    void RelayEvent(MSG* msg);
    // Shows the current tool's text again; with no tip up, starts the initial delay when the
    // pointer is over a tool now.
    void Update();

    // Whether this control's tip is up.
    bool IsTipShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        QPointer<QWidget> window;
        UINT id = 0;
        CRect rect;
        QString text;
    };
    int FindTool(const QWidget* window, UINT id) const;
    int ToolAt(const QWidget* window, const QPoint& point) const;
    void Arm(int tool, const QPoint& global);
    void Show(int tool);
    void Hide();

    QPointer<QWidget> parent_;
    bool created_ = false;
    bool active_ = true;
    std::vector<Tool> tools_;
    int initial_ = 500;
    int autopop_ = 5000;
    int reshow_ = 100;
    QTimer showTimer_;
    int pendingTool_ = -1;
    int shownTool_ = -1;
    bool suppressed_ = false;  // after a press, until the pointer leaves the tool
    QPoint pointer_;           // on the screen, where the tip goes
};

namespace {

// The tip's text as the tip shows it: as plain text, wrapped, whatever it looks like.
QString TipMarkup(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace

ToolTipImpl::ToolTipImpl() {
    showTimer_.setSingleShot(true);
    // The delays are the user's to count on; a coarse timer may come a twentieth early.
    showTimer_.setTimerType(Qt::PreciseTimer);
    connect(&showTimer_, &QTimer::timeout, this, [this] { Show(pendingTool_); });
}

ToolTipImpl::~ToolTipImpl() {
    DestroyWindow();
}

BOOL ToolTipImpl::Create(CWnd* parent, DWORD) {
    if (created_ || parent == nullptr || !parent->IsWindow()) {
        return FALSE;
    }
    parent_ = ToWidget(parent->GetSafeHwnd());
    created_ = true;
    active_ = true;
    return TRUE;
}

BOOL ToolTipImpl::DestroyWindow() {
    if (!created_) {
        return FALSE;
    }
    Hide();
    for (const Tool& tool : tools_) {
        if (tool.window != nullptr) {
            tool.window->removeEventFilter(this);
        }
    }
    tools_.clear();
    created_ = false;
    parent_ = nullptr;
    return TRUE;
}

BOOL ToolTipImpl::IsWindow() const {
    return created_ && parent_ != nullptr;
}

int ToolTipImpl::FindTool(const QWidget* window, UINT id) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (tools_[i].window == window && tools_[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ToolTipImpl::ToolAt(const QWidget* window, const QPoint& point) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (tools_[i].window == window && platform::ToQRect(tools_[i].rect).contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

BOOL ToolTipImpl::AddTool(CWnd* window, const QString& text, const CRect& rect, UINT id) {
    if (!IsWindow() || window == nullptr || !window->IsWindow() || text.size() > kMaxTextLength ||
        FindTool(ToWidget(window->GetSafeHwnd()), id) >= 0) {
        return FALSE;
    }
    tools_.push_back(Tool{ToWidget(window->GetSafeHwnd()), id, rect, text});
    // The tip keeps an eye on its tools' windows itself, as it must hide when one goes away.
    ToWidget(window->GetSafeHwnd())->installEventFilter(this);
    return TRUE;
}

BOOL ToolTipImpl::UpdateTipText(const QString& text, CWnd* window, UINT id) {
    const int tool = window != nullptr ? FindTool(ToWidget(window->GetSafeHwnd()), id) : -1;
    if (tool < 0 || text.size() > kMaxTextLength) {
        return FALSE;
    }
    tools_[static_cast<std::size_t>(tool)].text = text;
    if (shownTool_ == tool && IsTipShown()) {
        Show(tool);
    }
    return TRUE;
}

BOOL ToolTipImpl::GetText(QString& text, CWnd* window, UINT id) const {
    const int tool = window != nullptr ? FindTool(ToWidget(window->GetSafeHwnd()), id) : -1;
    if (tool < 0) {
        return FALSE;
    }
    text = tools_[static_cast<std::size_t>(tool)].text;
    return TRUE;
}

void ToolTipImpl::SetDelayTime(DWORD kind, int milliseconds) {
    switch (kind) {
        case TTDT_AUTOMATIC:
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

int ToolTipImpl::GetDelayTime(DWORD kind) const {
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

void ToolTipImpl::Activate(BOOL activate) {
    active_ = activate != FALSE;
    if (!active_) {
        Hide();
    }
}

void ToolTipImpl::Arm(int tool, const QPoint& global) {
    pointer_ = global;
    if (tool == shownTool_ && IsTipShown()) {
        return;  // the tip stays where it is while the pointer moves over its tool
    }
    const bool another = IsTipShown();
    pendingTool_ = tool;
    showTimer_.start(another ? reshow_ : initial_);
}

void ToolTipImpl::RelayEvent(MSG* msg) {
    if (!IsWindow() || msg == nullptr) {
        return;
    }
    switch (msg->message) {
        case WM_MOUSEMOVE: {
            const int tool = ToolAt(ToWidget(msg->hwnd),
                                    QPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)));
            if (tool < 0) {
                Hide();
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

void ToolTipImpl::Update() {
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
        if (platform::ToQRect(tools_[i].rect).contains(window->mapFromGlobal(global))) {
            Arm(static_cast<int>(i), global);
            return;
        }
    }
}

void ToolTipImpl::Show(int tool) {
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

bool ToolTipImpl::IsTipShown() const {
    if (shownTool_ < 0 || shownTool_ >= GetToolCount() || !QToolTip::isVisible()) {
        return false;
    }
    return QToolTip::text() == TipMarkup(tools_[static_cast<std::size_t>(shownTool_)].text);
}

void ToolTipImpl::Hide() {
    showTimer_.stop();
    pendingTool_ = -1;
    if (IsTipShown()) {
        QToolTip::hideText();
    }
    shownTool_ = -1;
}

bool ToolTipImpl::eventFilter(QObject* watched, QEvent* event) {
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
    return QObject::eventFilter(watched, event);
}

CToolTipCtrl::CToolTipCtrl() : impl_(std::make_unique<ToolTipImpl>()) {}
CToolTipCtrl::~CToolTipCtrl() = default;
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return impl_->Create(parent, style);
}
BOOL CToolTipCtrl::DestroyWindow() {
    return impl_->DestroyWindow();
}
BOOL CToolTipCtrl::IsWindow() const {
    return impl_->IsWindow();
}
BOOL CToolTipCtrl::AddTool(CWnd* window, const CString& text, const CRect& rect, UINT id) {
    return impl_->AddTool(window, ToQString(text), rect, id);
}
BOOL CToolTipCtrl::UpdateTipText(const CString& text, CWnd* window, UINT id) {
    return impl_->UpdateTipText(ToQString(text), window, id);
}
BOOL CToolTipCtrl::GetText(CString& text, CWnd* window, UINT id) const {
    QString got;
    const BOOL found = impl_->GetText(got, window, id);
    if (found) {
        text = FromQString(got);
    }
    return found;
}
int CToolTipCtrl::GetToolCount() const {
    return impl_->GetToolCount();
}
void CToolTipCtrl::SetDelayTime(DWORD kind, int milliseconds) {
    impl_->SetDelayTime(kind, milliseconds);
}
int CToolTipCtrl::GetDelayTime(DWORD kind) const {
    return impl_->GetDelayTime(kind);
}
void CToolTipCtrl::Activate(BOOL activate) {
    impl_->Activate(activate);
}
void CToolTipCtrl::RelayEvent(MSG* msg) {
    impl_->RelayEvent(msg);
}
void CToolTipCtrl::Update() {
    impl_->Update();
}
bool CToolTipCtrl::IsTipShown() const {
    return impl_->IsTipShown();
}

}  // namespace platform
