// The icon of the platform as a QIcon, for the Qt backend and the tests that look behind it. On
// Qt an icon handle is a QIcon that the backend keeps for as long as the program runs.
#pragma once

#include <QIcon>

#include "platform/WinTypes.h"

namespace platform {

// A null QIcon for a null handle.
inline HICON ToHicon(const QIcon& icon) {
    return reinterpret_cast<HICON>(const_cast<QIcon*>(&icon));
}
inline QIcon ToQIcon(HICON icon) {
    return icon != nullptr ? *reinterpret_cast<const QIcon*>(icon) : QIcon();
}

}  // namespace platform
