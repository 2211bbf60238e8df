#include "platform/Modal.h"

#include <utility>

#include "platform/win32/ModalHook.h"

namespace platform {

namespace {
ModalHook& TheHook() {
    static auto* hook = new ModalHook;
    return *hook;
}
}  // namespace

void SetModalHook(ModalHook hook) {
    TheHook() = std::move(hook);
}

ModalHook win32::CurrentModalHook() {
    return TheHook();
}

}  // namespace platform
