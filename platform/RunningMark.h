// A running program says so to the system, so that its installer and uninstaller, which must not
// replace or remove the files of a copy that runs, can see it before they touch any.
#pragma once

#include <string_view>

namespace platform {

// Held until the process ends, however it ends. On Windows these are the named mutexes
// "Local\NAME-running" (this session) and "Global\NAME-running" (every session, for a copy
// installed for all users that another user may be running); elsewhere nothing, since the system
// replaces or removes a running program's files without harm to it.
void MarkRunning(std::string_view name);

}  // namespace platform
