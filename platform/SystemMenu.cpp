// The system menu: its entries, and the ways to open it from the mouse and the keyboard.
#include "platform/SystemMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "platform/Dialog.h"
#include "platform/Modal.h"

namespace platform {

BOOL CMenu::AppendMenu(UINT flags, UINT id, const QString& text) {
    if (menu_ != nullptr) {
        Add(*menu_, {flags, id, text});
    } else {
        entries_.push_back({flags, id, text});
    }
    return TRUE;
}

QMenu* CMenu::Menu() const {
    if (menu_ == nullptr) {
        menu_ = new QMenu(parent_);
        for (const Entry& entry : entries_) {
            Add(*menu_, entry);
        }
        entries_.clear();
    }
    return menu_;
}

void CMenu::Add(QMenu& menu, const Entry& entry) {
    if (entry.flags & MF_SEPARATOR) {
        menu.addSeparator();
    } else {
        menu.addAction(entry.text)->setData(entry.id);
    }
}

CMenu* CDialogEx::GetSystemMenu(BOOL) {
    if (systemMenu_ == nullptr) {
        systemMenu_ = std::make_unique<CMenu>(this);
        systemMenu_->AppendMenu(MF_STRING, SC_MINIMIZE, QStringLiteral("최소화(&N)"));
        systemMenu_->AppendMenu(MF_STRING, SC_CLOSE, QStringLiteral("닫기(&C)\tAlt+F4"));
    }
    return systemMenu_.get();
}

void CDialogEx::ShowSystemMenu(const CPoint& screenPoint) {
    const QAction* chosen = ExecMenu(*GetSystemMenu(FALSE)->Menu(), ToQPoint(screenPoint));
    if (chosen != nullptr) {
        OnSysCommand(chosen->data().toUInt(), 0);
    }
}

bool CDialogEx::HandleMenuKey(QEvent* event) {
    bool menuKey = false;
    if (event->type() == QEvent::ContextMenu) {
        // The Menu key arrives as a context-menu request from the keyboard; a right-click in a
        // control stays the control's own.
        menuKey = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        menuKey = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    }
    if (menuKey) {
        event->accept();
        ShowSystemMenu(FromQPoint(mapToGlobal(QPoint(0, 0))));
    }
    return menuKey;
}

}  // namespace platform
