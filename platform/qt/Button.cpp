// The owner-drawn button: its paint goes to the owner as a colour request and a draw request,
// which the owner's default handling reflects back to the button.
#include <QAbstractButton>
#include <QPainter>

#include "platform/Dialog.h"
#include "platform/Wnd.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtTypes.h"

namespace platform {

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

bool CButton::PaintWindow() {
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
        return false;
    }
    QPainter painter(ToWidget(GetSafeHwnd()));
    CDC dc(ToHdc(&painter));
    PaintOwnerDrawn(&dc);
    return true;
}

void CButton::PaintOwnerDrawn(CDC* dc) {
    QWidget* window = ToWidget(GetSafeHwnd());
    if (window == nullptr) {
        return;
    }
    // A button has no ground of its own: what the handler leaves unerased stays as it was.
    OnEraseBkgnd(dc);

    CDialogEx* owner = DialogOf(window->parentWidget());
    if (owner != nullptr) {
        owner->OnCtlColor(dc, GetSafeHwnd(), CTLCOLOR_BTN);
    } else {
        CtlColor(dc, CTLCOLOR_BTN);
    }

    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.hwndItem = GetSafeHwnd();
    item.pDC = dc;
    item.rcItem = GetClientRect();
    const auto* button = qobject_cast<const QAbstractButton*>(window);
    item.itemState = (button != nullptr && button->isDown() ? ODS_SELECTED : 0) |
                     (window->hasFocus() ? ODS_FOCUS : 0) |
                     (window->isEnabled() ? 0 : ODS_DISABLED);
    if (owner != nullptr) {
        owner->OnDrawItem(static_cast<int>(item.CtlID), &item);
    } else {
        DrawItem(&item);
    }
}

}  // namespace platform
