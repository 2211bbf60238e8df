// The window's menu of system commands: the platform's own entries, then what the program adds.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// Menu item kinds.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// The entries are noted as they are added, and the menu itself is made when it is first asked
// for: a window builds its menu at start, and nothing of it shows before it opens.
class CMenu {
public:
    explicit CMenu(QWidget* parent) : parent_(parent) {}
    BOOL AppendMenu(UINT flags, UINT id = 0, const QString& text = {});
    QMenu* Menu() const;

private:
    struct Entry {
        UINT flags;
        UINT id;
        QString text;
    };
    static void Add(QMenu& menu, const Entry& entry);

    QWidget* parent_;
    mutable std::vector<Entry> entries_;  // until the menu is made
    mutable QPointer<QMenu> menu_;        // owned by the parent window
};

}  // namespace platform
