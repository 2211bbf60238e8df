// The few words the platform layer shows of its own where the system gives none: the standard
// buttons of a message box, a progress window's Cancel, and the system menu's Minimize and Close
// where the layer makes that menu. They are the program's, in its language, handed over once at
// start; one left empty is the system's (or the toolkit's) own wording.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {

struct SystemWords {
    CString ok;
    CString yes;
    CString no;
    CString cancel;
    CString minimize;  // with its mnemonic, "&N"
    CString close;     // with its mnemonic; the shortcut is the layer's
    // The start's one line when the window cannot be shown, after "PROGRAM: " (UTF-8): {1} is
    // the reason, the toolkit's own or noDisplay.
    std::string cannotOpenWindow = "cannot open a window: {1}";
    std::string noDisplay = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    // The language the program speaks ("ko", "en"), for dialogs the toolkit draws itself; empty:
    // the system's.
    std::string language;
};

void SetSystemWords(SystemWords words);
const SystemWords& GetSystemWords();

}  // namespace platform
