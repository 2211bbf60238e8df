#include "platform/FileNames.h"

#include <cstdint>
#include <cwctype>

namespace platform {

std::u16string UpperCaseByCLibrary(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        } else if (unit >= 0x80 && (unit < 0xD800 || unit > 0xDFFF)) {
            const auto upper =
                static_cast<std::uint32_t>(std::towupper(static_cast<std::wint_t>(unit)));
            if (upper <= 0xFFFF && (upper < 0xD800 || upper > 0xDFFF)) {
                unit = static_cast<char16_t>(upper);
            }
        }
    }
    return text;
}

}  // namespace platform
