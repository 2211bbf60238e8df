// Every text the program shows or prints, by name, in the language it speaks. The texts live in
// ui/catalogue (Korean, the program's own language, and a .po file for each translation) and are
// compiled into the program; an entry a translation lacks is shown in Korean.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/TextOps.h"
#include "ui/Word.h"

namespace zintra {

// The languages the program speaks, by code ("ko" first, the source, then each translation).
std::span<const std::string_view> Languages();

// The language to speak for the system's preferred languages, most preferred first (tags such as
// "ko_KR.UTF-8", "ko-KR", "en"): the first one the program speaks, by its primary language;
// English where it speaks none of them.
std::string_view LanguageFor(const std::vector<std::string>& preferred);

// Chosen once at start, before anything is said. Until then the program speaks Korean.
void SpeakLanguage(std::string_view code);
std::string_view SpokenLanguage();

// The entry in the spoken language.
std::string_view WordText(Word word);
// The entry in one language; nullptr where that language has no entry for it.
const char* EntryIn(std::string_view code, Word word);

// The entry with its placeholders {1}, {2}, ... replaced by ARGS, in order.
std::string Say(Word word, std::initializer_list<std::string_view> args = {});
// The same for the window, in UTF-16.
Text SayText(Word word, std::initializer_list<Text> args = {});

// Replaces {1}, {2}, ... in FORMAT; a placeholder without an argument stays as it is.
std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace zintra
