/*
 * Gives the edit box and the button the look that their owner dialog decides. The edit box sends a
 * colour request and keeps the answer in its palette, which the base class then paints from; the
 * button hands its whole paint to the owner as a draw request. Both call the owner directly, so it
 * must not be null.
 */
#include "platform/Controls.h"

#include <limits>

#include <QEvent>

#include "platform/Dialog.h"
#include "platform/qt/DCQt.h"

namespace platform {

QString GetWindowText(const QWidget* window, int maxCount) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(window)) {
        text = button->text();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(window)) {
        text = edit->text();
    } else if (window != nullptr) {
        text = window->windowTitle();
    }
    // maxCount leaves room for a terminator: 10 gives at most 9 characters, and 0 or less gives an
    // empty text, as does a null window.
    return text.left(std::max(maxCount - 1, 0));
}

CEdit::CEdit(CDialogEx* owner, int id) : QLineEdit(owner), owner_(owner), id_(id) {
    setFrame(false);
    // One pixel of border, one of air, as the native edit box has.
    setTextMargins(2, 0, 2, 0);
    // The native edit box takes text of any practical length.
    setMaxLength(std::numeric_limits<int>::max());
}

void CEdit::UpdateColors() {
    // This painter is never begun: the context over it only carries colours to and from the
    // handler.
    QPainter probe;
    CDC dc(ToHdc(&probe));
    const HBRUSH brush = owner_->OnCtlColor(&dc, this, CTLCOLOR_EDIT);
    const QColor text = ToQColor(dc.GetTextColor());
    // A returned brush decides the ground; without one, the background colour left in the context
    // does.
    const QColor ground = ToQColor(brush != nullptr ? brush->Color() : dc.GetBkColor());
    QPalette pal = palette();
    // Setting a palette triggers a change event and a repaint, so equal colours are left alone.
    if (pal.color(QPalette::Text) != text || pal.color(QPalette::Base) != ground) {
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::Base, ground);
        pal.setColor(QPalette::Window, ground);
        setPalette(pal);
    }
}

bool CEdit::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        UpdateColors();
    }
    return QLineEdit::event(event);
}

void CEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setPen(ToQColor(kBorderColor));
    // A one-pixel outline reaches one pixel past its rectangle's size: for a box 100 wide, a
    // rectangle of 99 covers columns 0 to 99.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

COwnerDrawButton::COwnerDrawButton(CDialogEx* owner, int id, const QString& text)
    : QPushButton(text, owner), owner_(owner), id_(id) {
    // Enter belongs to the dialog (it ends it), never to a focused button.
    setAutoDefault(false);
    setDefault(false);
}

void COwnerDrawButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    CDC dc(ToHdc(&p));
    DRAWITEMSTRUCT dis;
    dis.CtlID = static_cast<UINT>(id_);
    dis.hwndItem = this;
    dis.pDC = &dc;
    dis.rcItem = CRect(0, 0, width(), height());
    // The flags combine: a focused button held down sends ODS_SELECTED | ODS_FOCUS.
    dis.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) |
                    (isEnabled() ? 0 : ODS_DISABLED);
    owner_->OnDrawItem(id_, &dis);
}

}  // namespace platform
