#include "CommandLine.h"

namespace zintra {

std::optional<int> RunCommandLine(int, char**) { return std::nullopt; }

}  // namespace zintra
