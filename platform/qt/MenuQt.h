// The Qt menu behind a CMenu, for the backend and the tests that look behind it.
#pragma once

#include <vector>

#include <QMenu>
#include <QPointer>
#include <QString>

#include "platform/SystemMenu.h"

namespace platform {

struct CMenu::Impl {
    struct Entry {
        UINT flags;
        UINT id;
        QString text;
    };
    // The menu, made at the first call; owned by the owner's window.
    QMenu* Menu();
    static void Add(QMenu& menu, const Entry& entry);

    QWidget* parent_ = nullptr;
    std::vector<Entry> entries_;  // until the menu is made
    QPointer<QMenu> menu_;
};

inline QMenu* ToQMenu(CMenu& menu) {
    return menu.Backend().Menu();
}

}  // namespace platform
