// The dialog's controls as Qt widgets: each asks its owner for its look and reports its clicks
// to the owner's OnCommand.
#include "platform/Controls.h"

#include <limits>

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/IconQt.h"
#include "platform/qt/QtTypes.h"
#include "platform/qt/WndImpl.h"

namespace platform {

namespace {

const char kCtrlId[] = "zintraCtrlId";

QWidget* OwnerWindow(CDialogEx* owner) {
    return ToWidget(owner->GetSafeHwnd());
}

void Place(CWnd& wnd, QWidget* widget, int id) {
    widget->setProperty(kCtrlId, id);
    CWnd::Impl::Attach(wnd, widget);
}

void Clicked(CDialogEx* owner, int id) {
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
}

// An edit box that asks its owner for its colours before it is first shown.
class EditWidget : public QLineEdit {
public:
    EditWidget(CDialogEx* owner) : QLineEdit(OwnerWindow(owner)), owner_(owner) {
        setFrame(false);
        // One pixel of border, one of air, as the native edit box has.
        setTextMargins(2, 0, 2, 0);
        // The native edit box takes text of any practical length.
        setMaxLength(std::numeric_limits<int>::max());
        setFocusPolicy(Qt::StrongFocus);
    }

    void UpdateColors() {
        QPainter probe;
        CDC dc(ToHdc(&probe));
        const HBRUSH brush = owner_->OnCtlColor(&dc, ToHwnd(this), CTLCOLOR_EDIT);
        const QColor text = ToQColor(dc.GetTextColor());
        const QColor ground = ToQColor(brush != nullptr ? brush->Color() : dc.GetBkColor());
        QPalette pal = palette();
        if (pal.color(QPalette::Text) != text || pal.color(QPalette::Base) != ground) {
            pal.setColor(QPalette::Text, text);
            pal.setColor(QPalette::Base, ground);
            pal.setColor(QPalette::Window, ground);
            setPalette(pal);
        }
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            UpdateColors();
        }
        return QLineEdit::event(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        QPainter p(this);
        p.setPen(ToQColor(CEdit::kBorderColor));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    CDialogEx* owner_;
};

// BS_OWNERDRAW: the owner draws every paint.
class OwnerDrawWidget : public QPushButton {
public:
    OwnerDrawWidget(CDialogEx* owner, int id, const QString& text)
        : QPushButton(text, OwnerWindow(owner)), owner_(owner), id_(id) {
        // Enter belongs to the dialog (it ends it), never to a focused button.
        setAutoDefault(false);
        setDefault(false);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QPushButton::clicked, this, [this] { Clicked(owner_, id_); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        CDC dc(ToHdc(&p));
        DRAWITEMSTRUCT dis;
        dis.CtlID = static_cast<UINT>(id_);
        dis.hwndItem = ToHwnd(this);
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, width(), height());
        dis.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) |
                        (isEnabled() ? 0 : ODS_DISABLED);
        owner_->OnDrawItem(id_, &dis);
    }

private:
    CDialogEx* owner_;
    int id_;
};

}  // namespace

CString GetWindowText(HWND hwnd, int maxCount) {
    const QWidget* window = ToWidget(hwnd);
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(window)) {
        text = button->text();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(window)) {
        text = edit->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(window)) {
        text = label->text();
    } else if (window != nullptr) {
        text = window->windowTitle();
    }
    return FromQString(text.left(std::max(maxCount - 1, 0)));
}

CString CWnd::GetWindowText() const {
    return platform::GetWindowText(GetSafeHwnd(), std::numeric_limits<int>::max());
}

void CWnd::SetWindowText(const CString& text) {
    QWidget* window = ToWidget(GetSafeHwnd());
    if (auto* button = qobject_cast<QAbstractButton*>(window)) {
        button->setText(ToQString(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(window)) {
        edit->setText(ToQString(text));
    } else if (auto* label = qobject_cast<QLabel*>(window)) {
        label->setText(ToQString(text));
    } else if (window != nullptr) {
        window->setWindowTitle(ToQString(text));
    }
}

void CWnd::SetFocus() {
    if (QWidget* window = ToWidget(GetSafeHwnd())) {
        window->setFocus(Qt::OtherFocusReason);
    }
}

void CWnd::MoveWindow(const CRect& rect, BOOL) {
    if (QWidget* window = ToWidget(GetSafeHwnd())) {
        window->setGeometry(ToQRect(rect));
    }
}

int CWnd::GetDlgCtrlID() const {
    const QWidget* window = ToWidget(GetSafeHwnd());
    return window != nullptr ? window->property(kCtrlId).toInt() : 0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* window = ToWidget(GetSafeHwnd());
    if (window == nullptr) {
        return FALSE;
    }
    const BOOL wasDisabled = window->isEnabled() ? FALSE : TRUE;
    window->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    const QWidget* window = ToWidget(GetSafeHwnd());
    return window != nullptr && window->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    const QWidget* window = ToWidget(GetSafeHwnd());
    return window != nullptr && window->isVisible() ? TRUE : FALSE;
}

void CWnd::SetAccessibleName(const CString& name) {
    if (QWidget* window = ToWidget(GetSafeHwnd())) {
        window->setAccessibleName(ToQString(name));
    }
}

void CWnd::SetAccessibleDescription(const CString& description) {
    if (QWidget* window = ToWidget(GetSafeHwnd())) {
        window->setAccessibleDescription(ToQString(description));
    }
}

CControl::~CControl() {
    // The owner's window may have taken the control's with it already.
    QPointer<QWidget> window = ToWidget(GetSafeHwnd());
    UnsubclassWindow();
    delete window.data();
}

CEdit::CEdit(CDialogEx* owner, int id) {
    Place(*this, new EditWidget(owner), id);
}

void CEdit::UpdateColors() {
    if (auto* edit = dynamic_cast<EditWidget*>(ToWidget(GetSafeHwnd()))) {
        edit->UpdateColors();
    }
}

void CEdit::SetAcceptDrops(BOOL accept) {
    if (QWidget* window = ToWidget(GetSafeHwnd())) {
        window->setAcceptDrops(accept != FALSE);
    }
}

COwnerDrawButton::COwnerDrawButton(CDialogEx* owner, int id, const CString& text) {
    Place(*this, new OwnerDrawWidget(owner, id, ToQString(text)), id);
}

CPushButton::CPushButton(CDialogEx* owner, int id, const CString& text, BOOL defaultButton) {
    auto* button = new QPushButton(ToQString(text), OwnerWindow(owner));
    button->setDefault(defaultButton != FALSE);
    // Enter belongs to the dialog or its default button, not to whichever button has the focus.
    button->setAutoDefault(defaultButton != FALSE);
    QObject::connect(button, &QPushButton::clicked, button, [owner, id] { Clicked(owner, id); });
    Place(*this, button, id);
}

CStatic::CStatic(CDialogEx* owner, int id, const CString& text) {
    auto* label = new QLabel(ToQString(text), OwnerWindow(owner));
    label->setTextFormat(Qt::PlainText);
    Place(*this, label, id);
}

CStatic::CStatic(CDialogEx* owner, int id, UINT iconResource) {
    auto* label = new QLabel(OwnerWindow(owner));
    const QIcon icon = ToQIcon(LoadIcon(static_cast<int>(iconResource)));
    if (!icon.isNull()) {
        label->setPixmap(icon.pixmap(QSize(32, 32), 1.0));
    }
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(*this, label, id);
}

}  // namespace platform
