// Preloaded into a sanitized program under a real desktop, so that no module is unloaded before
// the leak check at exit. The graphics stack loads its driver when a window first needs it and
// unloads it again when the application closes its display; a leak inside the driver is then
// reported from an address that belongs to no module, which the suppression list cannot name and
// no one can read. With every module kept, each frame of a report names its library, and the
// system's own leaks are left out by name while the program's still fail the test.
extern "C" int dlclose(void* /*handle*/) {
    return 0;
}
