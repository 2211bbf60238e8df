// The dialog's life: creation and initialisation, placement, the modal run, and the handlers'
// default behaviour.
#include "platform/Dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

#include <utility>

#include "platform/App.h"
#include "platform/SystemWords.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/IconQt.h"
#include "platform/qt/MenuQt.h"
#include "platform/qt/ModalQt.h"
#include "platform/qt/QtTypes.h"
#include "platform/qt/WndImpl.h"

namespace platform {

CDialogEx::Window::Window(CDialogEx* owner, QWidget* parent)
    : QDialog(parent), owner_(owner), move_(this) {
    // Every paint pass erases the whole window itself first, so Qt need not fill it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Alt+Space opens the system menu wherever the focus is, where the desktop passes it on.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { owner_->ShowSystemMenu(FromQPoint(mapToGlobal(QPoint(0, 0)))); });
}

CDialogEx::Window::~Window() {
    move_.End();
    // Deleted by its parent before the dialog went: the dialog has no window any more.
    if (owner_ != nullptr && owner_->window_ == this) {
        owner_->window_ = nullptr;
    }
}

CDialogEx* DialogOf(const QWidget* window) {
    const auto* dialog = dynamic_cast<const CDialogEx::Window*>(window);
    return dialog != nullptr ? dialog->Owner() : nullptr;
}

CDialogEx::CDialogEx(CWnd* parent)
    : window_(new Window(this, parent != nullptr ? ToWidget(parent->GetSafeHwnd()) : nullptr)) {
    CWnd::Impl::Attach(*this, window_);
}

CDialogEx::~CDialogEx() {
    // The menu's window goes with the dialog's.
    systemMenu_.reset();
    UnsubclassWindow();
    if (Window* window = std::exchange(window_, nullptr)) {
        window->owner_ = nullptr;  // its last events find no handlers
        delete window;
    }
}

void CDialogEx::Create() {
    if (window_->initialised_) {
        return;
    }
    window_->initialised_ = true;
    // A dialog with no owner is owned by the program's main window, as the framework does it.
    CWinApp* app = AfxGetApp();
    QWidget* main = app != nullptr && app->m_pMainWnd != nullptr
                        ? ToWidget(app->m_pMainWnd->GetSafeHwnd())
                        : nullptr;
    if (window_->parentWidget() == nullptr && main != nullptr && main != window_) {
        window_->setParent(main, window_->windowFlags() | Qt::Dialog);
    }
    const BOOL focusFirst = OnInitDialog();
    window_->adjustSize();
    window_->Centre();
    window_->show();
    window_->Centre();
    window_->CentreWhenFramed();
    if (focusFirst) {
        for (QWidget* child :
             window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if ((child->focusPolicy() & Qt::TabFocus) != 0 && child->isVisibleTo(window_)) {
                child->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

void CDialogEx::Window::Centre() {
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
    window_->setWindowModality(Qt::ApplicationModal);
    Create();
    return ExecModal(*window_) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDialogEx::EndDialog(INT_PTR result) {
    window_->done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

void CDialogEx::SetDialogStyle(DWORD style) {
    if (style & WS_CAPTION) {
        window_->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint);
    } else {
        window_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    }
}

void CDialogEx::MoveWindow(const CRect& rect, BOOL) {
    // No sizing border: the template's size is the window's.
    window_->setFixedSize(rect.Width(), rect.Height());
    if (window_->initialised_) {
        window_->move(rect.left, rect.top);
    }
}

void CDialogEx::SetFont(const std::vector<CString>& faces, int pointSize) {
    QFont font;
    QStringList families;
    for (const CString& face : faces) {
        families << ToQString(face);
    }
    font.setFamilies(families);
    font.setPointSize(pointSize);
    window_->setFont(font);
}

void CDialogEx::DragAcceptFiles(BOOL accept) {
    window_->acceptDrops_ = accept != FALSE;
    window_->setAcceptDrops(accept != FALSE);
}

void CDialogEx::SetIcon(HICON icon, BOOL) {
    window_->setWindowIcon(ToQIcon(icon));
}

BOOL CDialogEx::IsIconic() const {
    return window_->isMinimized() ? TRUE : FALSE;
}

CRect CDialogEx::GetClientRect() const {
    return CRect(0, 0, window_->width(), window_->height());
}

CRect CDialogEx::GetWindowRect() const {
    return FromQRect(window_->frameGeometry());
}

CPoint CDialogEx::ScreenToClient(const CPoint& screenPoint) const {
    return FromQPoint(window_->mapFromGlobal(ToQPoint(screenPoint)));
}

CPoint CDialogEx::ClientToScreen(const CPoint& clientPoint) const {
    return FromQPoint(window_->mapToGlobal(ToQPoint(clientPoint)));
}

bool CDialogEx::IsMoving() const {
    return window_->Move().IsMoving();
}

CMenu* CDialogEx::GetSystemMenu(BOOL) {
    if (systemMenu_ == nullptr) {
        systemMenu_ = std::make_unique<CMenu>(GetSafeHwnd());
        // The program's words for the two, or else the toolkit's own (a subwindow's menu).
        const SystemWords& words = GetSystemWords();
        const CString minimize =
            !words.minimize.empty()
                ? words.minimize
                : FromQString(QCoreApplication::translate("QMdiSubWindow", "Mi&nimize"));
        const CString close =
            !words.close.empty()
                ? words.close
                : FromQString(QCoreApplication::translate("QMdiSubWindow", "&Close"));
        systemMenu_->AppendMenu(MF_STRING, SC_MINIMIZE, minimize);
        systemMenu_->AppendMenu(MF_STRING, SC_CLOSE, close + u"\tAlt+F4");
    }
    return systemMenu_.get();
}

void CDialogEx::ShowSystemMenu(const CPoint& screenPoint) {
    if (const UINT chosen = GetSystemMenu(FALSE)->TrackPopupMenu(screenPoint); chosen != 0) {
        OnSysCommand(chosen, 0);
    }
}

void CDialogEx::OnSysCommand(UINT id, LPARAM) {
    switch (id & 0xFFF0) {
        case SC_MINIMIZE:
            window_->showMinimized();
            break;
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        default:
            break;
    }
}

BOOL CDialogEx::OnEraseBkgnd(CDC* dc) {
    dc->FillSolidRect(GetClientRect(), FromQColor(window_->palette().color(QPalette::Window)));
    return TRUE;
}

void CDialogEx::OnNcPaint() {}
void CDialogEx::OnPaint() {
    CPaintDC dc(this);
}

HBRUSH CDialogEx::OnCtlColor(CDC* dc, HWND control, UINT kind) {
    // A control with a wrapper of its own answers for itself first.
    if (CWnd* wnd = CWnd::FromHandlePermanent(control)) {
        if (const HBRUSH reflected = wnd->CtlColor(dc, kind)) {
            return reflected;
        }
    }
    const QWidget* widget = ToWidget(control);
    const QPalette& pal = widget != nullptr ? widget->palette() : window_->palette();
    const COLORREF base = FromQColor(pal.color(QPalette::Base));
    dc->SetTextColor(FromQColor(pal.color(QPalette::Text)));
    dc->SetBkColor(base);
    defaultBrush_.CreateSolidBrush(base);
    return &defaultBrush_;
}

void CDialogEx::OnDrawItem(int, DRAWITEMSTRUCT* item) {
    if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandlePermanent(item->hwndItem))) {
        button->DrawItem(item);
    }
}
void CDialogEx::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CDialogEx::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CDialogEx::OnContextMenu(HWND, CPoint) {}
void CDialogEx::OnDropText(const CString&) {}

UINT CDialogEx::GetDpi() const {
    // Qt scales the window's logical pixels to the screen's by itself.
    return 96;
}

void CDialogEx::Default() {
    window_->DefaultHandling();
}

}  // namespace platform
