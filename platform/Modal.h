// Modal runs of dialogs, message boxes and menus. A test answers them through a hook in place of
// a user: the box is up and modal while the hook acts on it, with no timer to race.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

namespace platform {

// Acts on the box or menu as a user would (a key, a click, a close). A dialog still up when the
// hook returns is cancelled; a menu still open is closed with nothing chosen. The box comes as
// its window; the backend's headers say what that is.
using ModalHook = std::function<void(HWND box)>;

// Tests only; an empty hook gives the boxes back to the user.
void SetModalHook(ModalHook hook);

}  // namespace platform
