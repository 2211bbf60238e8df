// The test hook of modal runs (platform/Modal.h), as the backend's modal loops read it.
#pragma once

#include "platform/Modal.h"

namespace platform::win32 {

// A copy: the hook may set another one for a box that its box opens in turn.
ModalHook CurrentModalHook();

}  // namespace platform::win32
