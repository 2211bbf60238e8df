// The dialog's life: creation and initialisation, placement, the modal run, and the handlers'
// default behaviour.
#include "platform/Dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include "platform/App.h"
#include "platform/Modal.h"
#include "platform/Wnd.h"
#include "platform/qt/IconQt.h"

namespace platform {

CDialogEx::CDialogEx(QWidget* parent) : QDialog(parent) {
    // Every paint pass erases the whole window itself first, so Qt need not fill it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Alt+Space opens the system menu wherever the focus is, where the desktop passes it on.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { ShowSystemMenu(FromQPoint(mapToGlobal(QPoint(0, 0)))); });
}

CDialogEx::~CDialogEx() {
    EndMove();
}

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
    return ExecModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDialogEx::SetIcon(HICON icon, BOOL) {
    setWindowIcon(ToQIcon(icon));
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

HBRUSH CDialogEx::OnCtlColor(CDC* dc, QWidget* control, UINT kind) {
    // A control with a wrapper of its own answers for itself first.
    if (CWnd* wnd = CWnd::FromHandlePermanent(control)) {
        if (const HBRUSH reflected = wnd->CtlColor(dc, kind)) {
            return reflected;
        }
    }
    const QPalette& pal = control != nullptr ? control->palette() : palette();
    const COLORREF base = FromQColor(pal.color(QPalette::Base));
    dc->SetTextColor(FromQColor(pal.color(QPalette::Text)));
    dc->SetBkColor(base);
    defaultBrush_.CreateSolidBrush(base);
    return &defaultBrush_;
}

void CDialogEx::OnDrawItem(int, DRAWITEMSTRUCT* item) {
    if (auto* button = qobject_cast<CButton*>(CWnd::FromHandlePermanent(item->hwndItem))) {
        button->DrawItem(item);
    }
}
void CDialogEx::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CDialogEx::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CDialogEx::OnContextMenu(QWidget*, CPoint) {}

bool CDialogEx::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
            // The system-menu keys are the window's wherever the focus is, so every control
            // shows them to the window first.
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

bool CDialogEx::eventFilter(QObject* watched, QEvent* event) {
    if (ShowsMoveButtonUp(watched, event)) {
        EndMove();
    }
    if (watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && HandleMenuKey(event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogEx::closeEvent(QCloseEvent* event) {
    if (isVisible()) {
        OnCancel();
    }
    event->accept();
}

}  // namespace platform
