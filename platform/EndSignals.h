// A desktop program asked to end by a signal (the session ending, `kill`, Ctrl+C in a terminal)
// should leave the way it leaves when its window closes, not be cut off where it stands.
#pragma once

namespace platform {

// From now on SIGTERM and SIGINT end every running event loop, the modal ones included, so that
// start-up returns and the program ends normally. Needs the application object.
void EndOnTerminationSignals();

}  // namespace platform
