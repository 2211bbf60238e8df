// Names on POSIX: the file systems compare them byte for byte, and keep no table of case.
#include "platform/FileNames.h"

#include <utility>

namespace platform {

std::u16string UpperCaseAsFileSystem(std::u16string text) {
    return UpperCaseByCLibrary(std::move(text));
}

}  // namespace platform
