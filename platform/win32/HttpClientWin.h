// What the tests may look at behind the WinHTTP client: the transfers whose WinHTTP handles the
// system has not let go of yet, so that a test can see that none is left behind.
#pragma once

namespace platform::win32 {

// Requests whose handle WinHTTP still holds, with their buffers (all threads).
int LiveHttpTransfers();

}  // namespace platform::win32
