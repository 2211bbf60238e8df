#include "platform/SystemLanguage.h"

#include <windows.h>

namespace platform {

// The language of the user's Windows interface, as Settings > Language sets it ("ko-KR").
std::vector<std::string> SystemLanguages() {
    const LANGID language = ::GetUserDefaultUILanguage();
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) <=
        0) {
        return {};
    }
    std::string tag;
    for (const wchar_t* c = name; *c; ++c) {
        tag += static_cast<char>(*c);  // locale names are ASCII
    }
    return {tag};
}

}  // namespace platform
