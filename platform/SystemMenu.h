// The window's menu of system commands: the platform's own entries, then what the program adds.
#pragma once

#include <QMenu>
#include <QString>

#include "platform/WinTypes.h"

namespace platform {

// Menu item kinds.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

class CMenu {
public:
    explicit CMenu(QWidget* parent);
    BOOL AppendMenu(UINT flags, UINT id = 0, const QString& text = {});
    QMenu* Menu() const { return menu_; }

private:
    QMenu* menu_;  // owned by the parent window
};

}  // namespace platform
