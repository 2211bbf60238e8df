// The word catalogue: the Korean texts word for word, a translation for every entry, the language
// chosen from the system's, and the placeholders filled in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "KoreanTexts.h"
#include "link/Utf8.h"
#include "platform/SystemLanguage.h"
#include "ui/Catalogue.h"

namespace zintra {
namespace {

// Checks the catalogue first as data, then as lookup. This helper collects a text's marks from {1}
// to {9} in a multiset, so two texts match when they use the same marks equally often, in whatever
// order. The Korean entries are the reference: they are compared with korean::kEntries, and the
// marks of the listed languages are compared with theirs. The spoken language is shared state that
// outlasts a test, so a test sets the one it needs before asking for texts. The last test leaves
// the catalogue alone and works on the process's environment.
std::multiset<std::string> Placeholders(std::string_view text) {
    std::multiset<std::string> found;
    // std::sregex_iterator walks std::string iterators, hence the copy. It also keeps referring to
    // the string and the regex, so both must be named locals that outlive the loop.
    const std::string s(text);
    const std::regex placeholder(R"(\{[1-9]\})");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), placeholder);
         it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

TEST(Catalogue, EveryKoreanEntryIsTheProgramsOwnText) {
    // With exactly kWordCount rows and, by the set below, no word listed twice, a word left out
    // cannot hide behind a duplicate.
    ASSERT_EQ(std::size(korean::kEntries), kWordCount) << "an entry without its Korean text here";
    std::set<Word> seen;
    for (const auto& [word, text] : korean::kEntries) {
        EXPECT_TRUE(seen.insert(word).second) << "listed twice: " << text;
        EXPECT_EQ(std::string_view(EntryIn("ko", word)), text);
    }
}

TEST(Catalogue, EveryEntryHasItsTranslationWithTheSamePlaceholders) {
    for (const std::string_view code : Languages()) {
        for (std::size_t i = 0; i < kWordCount; ++i) {
            const auto word = static_cast<Word>(i);
            const char* entry = EntryIn(code, word);
            // Fatal, because the next check makes a string_view from the entry, which must not be
            // done with null.
            ASSERT_NE(entry, nullptr)
                << code << " has no entry for the Korean \"" << EntryIn("ko", word) << '"';
            // Word order differs between languages, so "{2} {1}" matches "{1} {2}"; a mark dropped
            // or used twice does not.
            EXPECT_EQ(Placeholders(entry), Placeholders(EntryIn("ko", word))) << entry;
        }
    }
}

TEST(Catalogue, TheLanguageSpokenIsTheFirstOfTheSystemsThatTheProgramHas) {
    struct Case {
        std::vector<std::string> preferred;
        std::string_view spoken;
    };
    // Only the language part counts, whole and in either case, so "KO_kr" gives "ko" but "kok_IN"
    // does not. The list is read in order: {"fr", "ko_KR.UTF-8"} passes over "fr" and gives "ko",
    // while {"en", "ko"} stops at "en". With no match at all the answer is "en".
    const Case cases[] = {
        {{"ko_KR.UTF-8"}, "ko"},
        {{"ko-KR"}, "ko"},
        {{"ko"}, "ko"},
        {{"KO_kr"}, "ko"},
        {{"en_US.UTF-8"}, "en"},
        {{"en-GB"}, "en"},
        {{"fr_FR.UTF-8"}, "en"},
        {{}, "en"},
        {{"fr", "ko_KR.UTF-8"}, "ko"},
        {{"en", "ko"}, "en"},
        {{"kok_IN"}, "en"},  // Konkani is not Korean
        {{"C.UTF-8"}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFor(c.preferred), c.spoken) << ::testing::PrintToString(c.preferred);
    }
}

TEST(Catalogue, TheSpokenLanguageIsWhatEveryTextComesIn) {
    SpeakLanguage("en");
    EXPECT_EQ(SpokenLanguage(), "en");
    EXPECT_EQ(Say(Word::kDownloadButton), "Download");
    EXPECT_EQ(SayText(Word::kRecordingSaved, {u"/tmp/a.mp3"}),
              u"Saved the recording.\nFile: /tmp/a.mp3");
    // The fallback here is not LanguageFor's: an unknown code ends in "ko", an unmatched system
    // list in "en".
    SpeakLanguage("xx");  // none the program has: its own
    EXPECT_EQ(SpokenLanguage(), "ko");
    EXPECT_EQ(Say(Word::kDownloadButton), "다운로드");
    SpeakLanguage("ko");
}

TEST(Catalogue, PlaceholdersAreFilledInOrderAndOnlyOnce) {
    struct Case {
        std::string_view format;
        std::vector<std::string_view> args;
        std::string_view filled;
    };
    const Case cases[] = {
        {"{1} / {2}", {"a", "b"}, "a / b"},
        {"{2} before {1}", {"a", "b"}, "b before a"},
        {"{1}{1}", {"x"}, "xx"},
        // What goes in is not read again: a name with braces in it stays as it is.
        {"file: {1}, why: {2}", {"{2}", "full"}, "file: {2}, why: full"},
        {"{3} has no argument", {"a"}, "{3} has no argument"},
        {"{0} {x} {12}", {"a"}, "{0} {x} {12}"},
        {"ends with {", {}, "ends with {"},
        {"ends with {1", {"a"}, "ends with {1"},
    };
    for (const Case& c : cases) {
        std::string filled;
        // The number of arguments in a braced list is fixed when compiling, so the row's size
        // picks the call. The last branch passes exactly two; a row with three would lose its
        // third.
        switch (c.args.size()) {
            case 0:
                filled = FillPlaceholders(c.format, {});
                break;
            case 1:
                filled = FillPlaceholders(c.format, {c.args[0]});
                break;
            default:
                filled = FillPlaceholders(c.format, {c.args[0], c.args[1]});
                break;
        }
        EXPECT_EQ(filled, c.filled) << c.format;
    }
    // The text expected below is Korean, so the test sets the language itself and does not depend
    // on which test ran before.
    SpeakLanguage("ko");
    // The window's texts take UTF-16 as it is, a lone surrogate of a file's name included.
    const Text lone(1, char16_t{0xD800});
    EXPECT_EQ(SayText(Word::kRecordingSaved, {lone}), u"녹음 파일을 저장했습니다.\n파일: " + lone);
}

#ifndef _WIN32
// The system's preferred languages on Linux, from the variables the C library reads.
TEST(SystemLanguage, FromTheLocaleVariablesAsTheCLibraryReadsThem) {
    // Null means the variable is unset, which is a different case from set but empty.
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        std::vector<std::string> languages;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. The parts of LANGUAGE come in front of
    // the locale found, empty parts dropped: "fr:ko::en" with de_DE.UTF-8 gives four languages. If
    // the locale is missing, "C" or "POSIX", the list is empty, even with LANGUAGE set.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {}},
        {nullptr, nullptr, nullptr, "C", {}},
        {nullptr, nullptr, nullptr, "POSIX", {}},
        {"ko", nullptr, nullptr, "C", {}},  // the plain C locale speaks untranslated
        {"ko", "C.UTF-8", nullptr, nullptr, {"ko", "C.UTF-8"}},
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", {"ko_KR.UTF-8"}},
        {nullptr, nullptr, "ko_KR.UTF-8", "en_US.UTF-8", {"ko_KR.UTF-8"}},
        {nullptr, "en_US.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", {"en_US.UTF-8"}},
        {"fr:ko::en", nullptr, nullptr, "de_DE.UTF-8", {"fr", "ko", "en", "de_DE.UTF-8"}},
        {"", nullptr, nullptr, "ko_KR.UTF-8", {"ko_KR.UTF-8"}},
    };
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // An optional tells unset from empty when restoring, and the string is a copy because setenv
    // may invalidate what getenv returned.
    std::optional<std::string> kept[4];
    for (int i = 0; i < 4; ++i) {
        if (const char* v = std::getenv(names[i])) {
            kept[i] = v;
        }
    }
    for (const Case& c : cases) {
        // Same order as names, since both are read by one index.
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        for (int i = 0; i < 4; ++i) {
            // Each row sets or clears all four, so nothing from the row before or from the user's
            // session leaks in.
            values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
        }
        // Not fatal, so that a failing row still reaches the loop that restores the environment.
        EXPECT_EQ(platform::SystemLanguages(), c.languages)
            << (c.language ? c.language : "-") << ' ' << (c.all ? c.all : "-") << ' '
            << (c.messages ? c.messages : "-") << ' ' << (c.lang ? c.lang : "-");
    }
    for (int i = 0; i < 4; ++i) {
        kept[i] ? ::setenv(names[i], kept[i]->c_str(), 1) : ::unsetenv(names[i]);
    }
}
#endif

}  // namespace
}  // namespace zintra
