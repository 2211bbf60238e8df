// The program's words for why a save failed or is tried again: saving reports a problem as a
// value (save/SaveProblem.h), and the command line and the window's save say it through here, in
// the same words.
#pragma once

#include <string>

#include "save/SaveProblem.h"

namespace zintra {

// The problem as a sentence, in UTF-8; what it quotes (a path, the server's words, the system's)
// is as it came, for the caller to escape as it shows it. Empty for no problem.
std::string SaveProblemText(const SaveProblem& problem);

// The note beside a transfer that is tried again: its number and the problem.
std::string RetryNote(int retry, const SaveProblem& problem);

}  // namespace zintra
