// Whose a file is on Windows: only the user's own file of one link is resumed or trusted by the
// part file (platform/win32/PartFile.cpp). Include after every other platform/ header.
#pragma once

#include "platform/win32/FileCalls.h"

namespace platform::win32 {

// Whether the open file is the user's own (owned by the user, or for an elevated administrator
// by the Administrators group) and has one link.
bool IsUsersOwn(::HANDLE file, const BY_HANDLE_FILE_INFORMATION& info);

}  // namespace platform::win32
