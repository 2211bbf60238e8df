// The system menu's entries, noted until the menu is first opened.
#include "platform/SystemMenu.h"

#include "platform/qt/MenuQt.h"
#include "platform/qt/ModalQt.h"
#include "platform/qt/QtTypes.h"

namespace platform {

CMenu::CMenu(HWND owner) : impl_(std::make_unique<Impl>()) {
    impl_->parent_ = ToWidget(owner);
}

CMenu::~CMenu() = default;

BOOL CMenu::AppendMenu(UINT flags, UINT id, const CString& text) {
    const Impl::Entry entry{flags, id, ToQString(text)};
    if (impl_->menu_ != nullptr) {
        Impl::Add(*impl_->menu_, entry);
    } else {
        impl_->entries_.push_back(entry);
    }
    return TRUE;
}

UINT CMenu::GetMenuItemCount() const {
    return impl_->menu_ != nullptr ? static_cast<UINT>(impl_->menu_->actions().size())
                                   : static_cast<UINT>(impl_->entries_.size());
}

UINT CMenu::TrackPopupMenu(const CPoint& screenPoint) {
    const QAction* chosen = ExecMenu(*impl_->Menu(), ToQPoint(screenPoint));
    return chosen != nullptr ? chosen->data().toUInt() : 0;
}

QMenu* CMenu::Impl::Menu() {
    if (menu_ == nullptr) {
        menu_ = new QMenu(parent_);
        for (const Entry& entry : entries_) {
            Add(*menu_, entry);
        }
        entries_.clear();
    }
    return menu_;
}

void CMenu::Impl::Add(QMenu& menu, const Entry& entry) {
    if (entry.flags & MF_SEPARATOR) {
        menu.addSeparator();
    } else {
        menu.addAction(entry.text)->setData(entry.id);
    }
}

}  // namespace platform
