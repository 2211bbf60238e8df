#include "platform/RunningMark.h"

namespace platform {

// A package manager replaces a running program's file by a new one under the same name; the
// running copy keeps the old one until it ends. Nothing needs to know that it runs.
void MarkRunning(std::string_view) {}

}  // namespace platform
