#include "platform/SystemLanguage.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool IsCLocale(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX";
}

}  // namespace

// As the C library's message catalogues read them: the locale of messages is the first of LC_ALL,
// LC_MESSAGES and LANG that is set; LANGUAGE, a list of languages separated by colons, comes
// before it, except in the plain C locale, where programs speak their own language untranslated.
std::vector<std::string> SystemLanguages() {
    std::string_view locale = Variable("LC_ALL");
    if (locale.empty()) {
        locale = Variable("LC_MESSAGES");
    }
    if (locale.empty()) {
        locale = Variable("LANG");
    }
    std::vector<std::string> languages;
    if (IsCLocale(locale)) {
        return languages;
    }
    std::string_view list = Variable("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view one = list.substr(0, colon);
        if (!one.empty()) {
            languages.emplace_back(one);
        }
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    languages.emplace_back(locale);
    return languages;
}

}  // namespace platform
