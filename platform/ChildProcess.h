// A helper program started on its own: none of this process's standard streams, its exit awaited
// for a bounded time while the event loop goes on (paints and timers, no user input), and left
// running when it outlasts the wait.
#pragma once

#include <chrono>

#include <string>
#include <vector>

namespace platform {

struct ChildOutcome {
    enum Kind {
        NotStarted,  // the program could not be run; error holds the reason
        Exited,      // exitCode holds its status
        Killed,      // ended by a signal
        StillRunning,
    };
    Kind kind = NotStarted;
    int exitCode = 0;
    int error = 0;  // errno of the failed start
};

// The program is looked up on PATH. Its standard input, output and error are the null device,
// so that nothing it or its own children print reaches this program's streams, and nobody
// reading them waits for it.
// Program and arguments are bytes, as the system takes them.
ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds patience);

}  // namespace platform
