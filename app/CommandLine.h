// The command line: one press of Download without a window, for scripts and for people away
// from the desktop.
#pragma once

#include <optional>

namespace zintra {

// Handles --help, --version and an ADDRESS argument and gives the exit status; gives nothing when
// there is nothing for the command line to do and the window should open: no arguments, or only
// Qt's own options for a GUI program (-platform, -style, ...), which the window's start takes.
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace zintra
