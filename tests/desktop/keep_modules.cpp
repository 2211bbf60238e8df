// Preloaded into a sanitized program under a real desktop, so that no module is unloaded before
// the leak check at exit. The graphics stack loads its driver when a window first needs it and
// unloads it again when the application closes its display; what the driver's globals still held
// then turns unreachable and is reported as a leak from an address that belongs to no module,
// which the suppression list cannot name and no one can read. With every module kept, that memory
// stays reachable, and each frame of a report names its library.
#include <cstdlib>

extern "C" int dlclose(void* /*handle*/) {
    return 0;
}

namespace {

// The preload is for the program alone: what it starts (the desktop's opener, a browser) is not
// sanitized and must not get the sanitizer's runtime or this.
__attribute__((constructor)) void KeepToTheProgram() {
    unsetenv("LD_PRELOAD");
}

}  // namespace
