#include "platform/Dialog.h"

#include <cstdlib>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include "platform/App.h"
#include "platform/WindowManagerMove.h"

namespace platform {

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude =
        (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

CMenu::CMenu(QWidget* parent) : menu_(new QMenu(parent)) {}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const QString& text) {
    if (flags & MF_SEPARATOR) {
        menu_->addSeparator();
    } else {
        menu_->addAction(text)->setData(id);
    }
    return TRUE;
}

CDialogEx::CDialogEx(QWidget* parent) : QDialog(parent) {
    // Every paint pass erases the whole window itself first, so Qt need not fill it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Alt+Space opens the system menu wherever the focus is, where the desktop passes it on.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });
}

CDialogEx::~CDialogEx() = default;

void CDialogEx::Create() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    // A dialog with no owner is owned by the program's main window, as the framework does it.
    CWinApp* app = AfxGetApp();
    if (parentWidget() == nullptr && app != nullptr && app->m_pMainWnd != nullptr &&
        app->m_pMainWnd != this) {
        setParent(app->m_pMainWnd, windowFlags() | Qt::Dialog);
    }
    const BOOL focusFirst = OnInitDialog();
    adjustSize();
    Centre();
    show();
    Centre();
    centrePending_ = true;
    if (focusFirst) {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if ((child->focusPolicy() & Qt::TabFocus) != 0 && child->isVisibleTo(this)) {
                child->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

void CDialogEx::Centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen != nullptr ? screen->availableGeometry() : QRect();
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(parentWidget() != nullptr ? parentWidget()->frameGeometry().center()
                                                : work.center());
    if (work.isValid()) {
        // Kept inside the work area.
        placed.moveLeft(std::clamp(placed.left(), work.left(),
                                   std::max(work.left(), work.right() + 1 - placed.width())));
        placed.moveTop(std::clamp(placed.top(), work.top(),
                                  std::max(work.top(), work.bottom() + 1 - placed.height())));
    }
    move(placed.topLeft());
}

INT_PTR CDialogEx::DoModal() {
    // Modality has to be set before the window shows, or Qt does not treat it as modal.
    setWindowModality(Qt::ApplicationModal);
    Create();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CMenu* CDialogEx::GetSystemMenu(BOOL) {
    if (systemMenu_ == nullptr) {
        systemMenu_ = std::make_unique<CMenu>(this);
        systemMenu_->AppendMenu(MF_STRING, SC_MINIMIZE, QStringLiteral("최소화(&N)"));
        systemMenu_->AppendMenu(MF_STRING, SC_CLOSE, QStringLiteral("닫기(&C)\tAlt+F4"));
    }
    return systemMenu_.get();
}

void CDialogEx::ShowSystemMenu(const QPoint& globalPos) {
    const QAction* chosen = GetSystemMenu(FALSE)->Menu()->exec(globalPos);
    if (chosen != nullptr) {
        OnSysCommand(chosen->data().toUInt(), 0);
    }
}

void CDialogEx::SetIcon(const QIcon& icon, BOOL) {
    setWindowIcon(icon);
}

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

BOOL CDialogEx::OnInitDialog() {
    return TRUE;
}
void CDialogEx::OnOK() {
    done(QDialog::Accepted);
}
void CDialogEx::OnCancel() {
    done(QDialog::Rejected);
}

void CDialogEx::OnSysCommand(UINT id, LPARAM) {
    switch (id & 0xFFF0) {
        case SC_MINIMIZE:
            showMinimized();
            break;
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        default:
            break;
    }
}

BOOL CDialogEx::OnEraseBkgnd(CDC* dc) {
    dc->FillSolidRect(GetClientRect(), FromQColor(palette().color(QPalette::Window)));
    return TRUE;
}

void CDialogEx::OnNcPaint() {}
void CDialogEx::OnPaint() {
    CPaintDC dc(this);
}

HBRUSH CDialogEx::OnCtlColor(CDC* dc, QWidget* control, UINT) {
    const QPalette pal = control != nullptr ? control->palette() : palette();
    const COLORREF base = FromQColor(pal.color(QPalette::Base));
    dc->SetTextColor(FromQColor(pal.color(QPalette::Text)));
    dc->SetBkColor(base);
    defaultBrush_.CreateSolidBrush(base);
    return &defaultBrush_;
}

void CDialogEx::OnDrawItem(int, DRAWITEMSTRUCT*) {}
void CDialogEx::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CDialogEx::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CDialogEx::OnContextMenu(QWidget*, CPoint) {}

void CDialogEx::Default() {
    if (currentEvent_ == nullptr) {
        return;
    }
    auto* mouse = static_cast<QMouseEvent*>(currentEvent_);
    switch (currentEvent_->type()) {
        case QEvent::MouseButtonPress:
            QDialog::mousePressEvent(mouse);
            break;
        case QEvent::MouseButtonRelease:
            QDialog::mouseReleaseEvent(mouse);
            break;
        default:
            break;
    }
}

void CDialogEx::StartMove() {
    QPoint pressedAt = QCursor::pos();
    if (currentEvent_ != nullptr && currentEvent_->type() == QEvent::MouseButtonPress) {
        pressedAt = static_cast<QMouseEvent*>(currentEvent_)->globalPosition().toPoint();
    }
    moveGrabOffset_ = pressedAt - pos();
    move_ = StartSystemMove(windowHandle()) ? Move::System : Move::ByHand;
}

void CDialogEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPainter_ = &painter;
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
    // A window-manager move from an earlier press has ended by now, wherever its release went.
    if (move_ == Move::System) {
        move_ = Move::None;
    }
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    currentEvent_ = event;
    OnLButtonDown(static_cast<UINT>(event->buttons().toInt()), event->position().toPoint());
    currentEvent_ = nullptr;
}

void CDialogEx::mouseMoveEvent(QMouseEvent* event) {
    if (move_ == Move::ByHand) {
        move(event->globalPosition().toPoint() - moveGrabOffset_);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CDialogEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    // This release ends the move and is not the window's.
    if (move_ == Move::ByHand) {
        move_ = Move::None;
        move(event->globalPosition().toPoint() - moveGrabOffset_);
        return;
    }
    if (move_ == Move::System) {
        move_ = Move::None;
        CancelSystemMove(windowHandle());
        return;
    }
    currentEvent_ = event;
    OnLButtonUp(static_cast<UINT>(event->buttons().toInt()), event->position().toPoint());
    currentEvent_ = nullptr;
}

void CDialogEx::contextMenuEvent(QContextMenuEvent* event) {
    OnContextMenu(this, event->globalPos());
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

bool CDialogEx::event(QEvent* event) {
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

void CDialogEx::closeEvent(QCloseEvent* event) {
    if (isVisible()) {
        OnCancel();
    }
    event->accept();
}

CWindowDC::CWindowDC(CDialogEx* window)
    : CDC(window->PaintPainter()), painter_(window->PaintPainter()) {
    if (painter_ != nullptr) {
        painter_->save();
        painter_->setClipping(false);
    }
}

CWindowDC::~CWindowDC() {
    if (painter_ != nullptr) {
        painter_->restore();
    }
}

}  // namespace platform
