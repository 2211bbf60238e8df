// Names on Windows: the system's own table of upper case, as NTFS compares names.
#include "platform/FileNames.h"

// The system's national-language calls alone, for its table of upper case.
#include <minwindef.h>
#include <winnls.h>

#include <utility>

namespace platform {

std::u16string UpperCaseAsFileSystem(std::u16string text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    if (!text.empty()) {
        auto* units = reinterpret_cast<wchar_t*>(text.data());
        const int size = static_cast<int>(text.size());
        if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, units, size, units, size, nullptr,
                          nullptr, 0) == size) {
            return text;
        }
    }
    return UpperCaseByCLibrary(std::move(text));
}

}  // namespace platform
