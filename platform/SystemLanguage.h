// The languages the user's system asks programs to speak, most preferred first, as the system
// names them ("ko_KR.UTF-8", "ko-KR", "en"). Read once, at start, by whoever chooses the language.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Empty where the system asks for none (the C locale): the program's default then.
std::vector<std::string> SystemLanguages();

}  // namespace platform
