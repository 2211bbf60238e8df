// The owner-drawn button: its paint goes to the owner as a colour request and a draw request,
// which the owner's default handling reflects back to the button.
#include <QAbstractButton>
#include <QPaintEvent>

#include "platform/Dialog.h"
#include "platform/Wnd.h"
#include "platform/qt/DCQt.h"

namespace platform {

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

bool CButton::PaintWindow(QPaintEvent*) {
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
        return false;
    }
    QPainter painter(GetSafeHwnd());
    PaintOwnerDrawn(&painter);
    return true;
}

void CButton::PaintOwnerDrawn(QPainter* painter) {
    QWidget* window = GetSafeHwnd();
    if (window == nullptr) {
        return;
    }
    CDC dc(ToHdc(painter));
    // A button has no ground of its own: what the handler leaves unerased stays as it was.
    OnEraseBkgnd(&dc);

    auto* owner = qobject_cast<CDialogEx*>(window->parentWidget());
    if (owner != nullptr) {
        owner->OnCtlColor(&dc, window, CTLCOLOR_BTN);
    } else {
        CtlColor(&dc, CTLCOLOR_BTN);
    }

    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.hwndItem = window;
    item.pDC = &dc;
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
