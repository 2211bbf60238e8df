/*
 * Looks up the program's texts and fills in their arguments. SpeakLanguage stores an index into
 * the compiled language tables, and WordText reads through it, taking table 0 where the chosen one
 * has no entry. Say and SayText build on WordText and share one placeholder routine, which runs on
 * UTF-8 or UTF-16.
 */
#include "ui/Catalogue.h"

#include <array>
#include <atomic>
#include <cctype>

#include "link/Utf8.h"
#include "ui/WordTable.h"

namespace zintra {

namespace {

// An index into kLanguages; atomic, so threads may read it while SpeakLanguage stores a new one.
std::atomic<std::size_t> spoken{0};

const catalogue::LanguageTable* Find(std::string_view code) {
    for (const catalogue::LanguageTable& language : catalogue::kLanguages) {
        if (language.code == code) {
            return &language;
        }
    }
    return nullptr;
}

// "ko_KR.UTF-8", "ko-KR", "ko@euro" → "ko".
std::string PrimaryLanguage(std::string_view tag) {
    std::string primary;
    for (const char c : tag) {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            break;
        }
        // tolower is undefined for negative values other than EOF, so a plain char is made
        // unsigned first.
        primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return primary;
}

}  // namespace

std::span<const std::string_view> Languages() {
    // Built on the first call and static, because the returned span points into this array.
    static const auto codes = [] {
        std::array<std::string_view, std::size(catalogue::kLanguages)> list{};
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i] = catalogue::kLanguages[i].code;
        }
        return list;
    }();
    return codes;
}

std::string_view LanguageFor(const std::vector<std::string>& preferred) {
    for (const std::string& tag : preferred) {
        if (const catalogue::LanguageTable* language = Find(PrimaryLanguage(tag))) {
            return language->code;
        }
    }
    return "en";
}

void SpeakLanguage(std::string_view code) {
    const catalogue::LanguageTable* language = Find(code);
    // The distance from the start of the table is the index; a code that matches nothing selects
    // 0.
    spoken = language ? static_cast<std::size_t>(language - catalogue::kLanguages) : 0;
}

std::string_view SpokenLanguage() {
    return catalogue::kLanguages[spoken].code;
}

std::string_view WordText(Word word) {
    const auto index = static_cast<std::size_t>(word);
    const char* entry = catalogue::kLanguages[spoken].entries[index];
    return entry ? entry : catalogue::kLanguages[0].entries[index];
}

const char* EntryIn(std::string_view code, Word word) {
    const catalogue::LanguageTable* language = Find(code);
    return language ? language->entries[static_cast<std::size_t>(word)] : nullptr;
}

namespace {

// {1} to {9} replaced by the arguments, in one pass: what an argument holds (a path, the server's
// words) is never read as a placeholder of its own.
template <typename Char, typename Arg>
std::basic_string<Char> Fill(std::basic_string_view<Char> format, std::initializer_list<Arg> args) {
    std::basic_string<Char> out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        // The digit gives a zero-based index: {1} is argument 0. With two arguments {3} gives 2,
        // which is out of range, and is copied as text; so is {10}, since no brace follows its
        // first digit.
        if (format[i] == Char('{') && i + 2 < format.size() && format[i + 1] >= Char('1') &&
            format[i + 1] <= Char('9') && format[i + 2] == Char('}')) {
            const auto n = static_cast<std::size_t>(format[i + 1] - Char('1'));
            if (n < args.size()) {
                out += *(args.begin() + n);
                // Two steps here and one from the loop pass all three characters.
                i += 2;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace

std::string FillPlaceholders(std::string_view format,
                             std::initializer_list<std::string_view> args) {
    return Fill(format, args);
}

std::string Say(Word word, std::initializer_list<std::string_view> args) {
    return Fill(WordText(word), args);
}

Text SayText(Word word, std::initializer_list<Text> args) {
    // The arguments are put in after the entry is turned into UTF-16, as they are: a name with a
    // lone surrogate is shown as the window would show it.
    const Text format = Utf8ToWide(WordText(word));
    // The view is spelled out because Char cannot be deduced from a string object.
    return Fill(std::u16string_view(format), args);
}

}  // namespace zintra
