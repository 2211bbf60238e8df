// An icon handle of the Qt backend: it points at a QIcon that its maker keeps for as long as the
// handle is used.
#pragma once

#include <QIcon>

#include "platform/WinTypes.h"

namespace platform {

inline HICON ToHicon(const QIcon& icon) {
    return reinterpret_cast<HICON>(const_cast<QIcon*>(&icon));
}
inline QIcon ToQIcon(HICON icon) {
    return icon != nullptr ? *reinterpret_cast<const QIcon*>(icon) : QIcon();
}

}  // namespace platform
