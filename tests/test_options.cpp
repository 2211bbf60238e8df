// The one table of options against what is made from it or written beside it: the man page names
// every option of the table and nothing else, and the shell completes every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "KoreanTexts.h"
#include "app/OptionTable.h"
#include "app/SaveOptions.h"
#include "app/SaveProgress.h"
#include "app/Terminal.h"

namespace zintra {
namespace {

// Holds the option table against the man page, the --help text and the bash and zsh completions.
// ManPage() gives the page with its minus signs made plain, TableSpellings() gives the table's
// options with their dashes, and Output() runs a shell command and returns what it printed. Where
// sets are compared, an entry missing on either side fails the test. The tests that use Output()
// need the built program at ZINTRA_EXE.
std::string ManPage() {
    std::ifstream file(ZINTRA_MAN_PAGE);
    std::stringstream text;
    text << file.rdbuf();
    // roff writes a minus sign as "\-".
    return std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
}

// Every spelling of every option: -x, --name, --alias.
std::set<std::string> TableSpellings() {
    std::set<std::string> spellings;
    for (const OptionRow& row : OptionTable()) {
        // A zero character means the option has no short form.
        if (row.shortName != '\0') {
            spellings.insert(std::string("-") + row.shortName);
        }
        spellings.insert(LongForm(row));
        if (!row.alias.empty()) {
            // The alias is stored without dashes, so they are put on here, while LongForm() is
            // taken as it comes.
            spellings.insert("--" + std::string(row.alias));
        }
    }
    return spellings;
}

// Runs the command through the shell and collects its standard output; error output is not
// captured. A non-zero exit fails the test, but the text read so far is still returned.
std::string Output(const std::string& command) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the null pipe is handled by
    // hand.
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    // Reads until fread gives 0, so the command can finish writing before pclose waits for it. The
    // count is passed on because the buffer has no terminator.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return out;
}

TEST(OptionTable, TheManPageNamesEveryOptionOfTheTableAndNoOther) {
    const std::string page = ManPage();
    const std::set<std::string> table = TableSpellings();
    std::set<std::string> inPage;
    // Must end in a letter, so a dash or full stop after the name is left out, while inner dashes
    // stay: "--input-file" is one match.
    const std::regex longOption(R"(--[a-z][a-z-]*[a-z])");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), longOption);
         it != std::sregex_iterator(); ++it) {
        inPage.insert(it->str());
    }
    for (const std::string& spelling : table) {
        if (spelling.starts_with("--")) {
            EXPECT_TRUE(inPage.count(spelling)) << spelling << " is not in the man page";
        } else {
            // A short option stands at the start of its entry: ".BR -q ", ".BI -P ".
            EXPECT_TRUE(std::regex_search(page, std::regex("\\n\\.B[IR]? " + spelling + "[ \"]")))
                << spelling << " is not in the man page";
        }
    }
    // The other direction: a long option that the page still names after it left the table fails
    // here.
    for (const std::string& spelling : inPage) {
        EXPECT_TRUE(table.count(spelling)) << spelling << " is in the man page, not in the table";
    }
}

// Each entry of the man page gives the default the program runs with, as --help does.
TEST(OptionTable, TheManPageGivesTheDefaultsOfTheTable) {
    const std::string page = ManPage();
    for (const OptionRow& row : OptionTable()) {
        if (!row.defaultValue) {
            continue;
        }
        const std::size_t entry = page.find("\n.BI " + LongForm(row));
        // An entry may open with the short or the long form. npos is the largest size_t, so min()
        // picks the one that was found, and gives npos when neither was.
        const std::size_t shortEntry =
            row.shortName ? page.find(std::string("\n.BI -") + row.shortName) : std::string::npos;
        const std::size_t at = std::min(entry, shortEntry);
        ASSERT_NE(at, std::string::npos) << LongForm(row);
        // Cuts out this entry alone, so another option's default cannot satisfy the check. For the
        // last entry find() gives npos, and substr() stops at the end of the page.
        const std::string text = page.substr(at, page.find("\n.TP", at) - at);
        EXPECT_NE(text.find("(default " + row.defaultValue() + ")"), std::string::npos)
            << LongForm(row) << ":" << text;
    }
}

TEST(OptionTable, TheManPageListsEveryExitStatus) {
    const std::string page = ManPage();
    const std::size_t section = page.find(".SH EXIT STATUS");
    ASSERT_NE(section, std::string::npos);
    // Searches from section + 1, or the heading would find itself and the section would be empty.
    const std::string statuses = page.substr(section, page.find(".SH", section + 1) - section);
    std::set<int> inPage;
    // A number counts when it stands alone on a .B line, so figures in the running text are not
    // taken for statuses.
    const std::regex status(R"(\n\.B ([0-9]+)\n)");
    for (auto it = std::sregex_iterator(statuses.begin(), statuses.end(), status);
         it != std::sregex_iterator(); ++it) {
        inPage.insert(std::stoi((*it)[1]));
    }
    std::set<int> table;
    for (const ExitStatusMeaning& row : kExitStatusTable) {
        table.insert(row.status);
    }
    EXPECT_EQ(inPage, table);
}

TEST(OptionTable, HelpShowsTheDefaultsTheProgramRunsWith) {
    const SaveOptions defaults;
    for (const ParserOption& option : ParserOptions()) {
        // The condition serves as an index, 0 or 1: names such as {"j", "jobs"} give names[1], and
        // a name that stands alone or a long one in front gives names[0].
        const std::string& name =
            option.names[option.names.size() > 1 && option.names[0].size() == 1];
        std::string expected;
        if (name == "jobs") {
            expected = std::to_string(defaults.jobs);
        } else if (name == "retries") {
            expected = std::to_string(defaults.limits.retries);
        } else if (name == "timeout") {
            expected = std::to_string(defaults.limits.timeout.count() / 1000);
        } else if (name == "max-size") {
            // Shifting by 30 divides by 1024 * 1024 * 1024, so 4294967296 would read "4G".
            expected = std::to_string(defaults.limits.maxSize >> 30) + "G";
        } else {
            continue;
        }
        EXPECT_TRUE(option.help.ends_with("(기본값: " + expected + ")."))
            << name << ": " << option.help;
    }
}

// --help fits a terminal of 80 columns in every language, Hangul taking two columns each.
TEST(OptionTable, HelpFitsEightyColumns) {
    for (const char* language : {"ko", "en"}) {
        const std::string help = Output(std::string("LC_ALL=C.UTF-8 LANGUAGE=") + language + " '" +
                                        ZINTRA_EXE + "' --help");
        // Without this, empty output would pass, as the loop below would have no lines to measure.
        EXPECT_GT(help.size(), 1000u) << language;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // Measures columns, not bytes: 40 Hangul syllables take 120 bytes in UTF-8 but fill
            // exactly 80 columns.
            EXPECT_LE(DisplayWidth(line), static_cast<int>(kHelpColumns))
                << language << ": " << line;
        }
    }
}

// What bash offers after "zintra -" with the completion the program makes.
TEST(OptionTable, BashCompletesEveryOption) {
    // Plays the part of bash at a Tab press: COMP_WORDS holds the line, COMP_CWORD the index of
    // the word being completed, and _zintra leaves its offers in COMPREPLY. The program's path
    // follows the script and so arrives as $0; --norc keeps the user's own settings out.
    const std::string offered = Output(
        "bash --norc -c 'source <(\"$0\" --completion bash) || exit 1; "
        "COMP_WORDS=(zintra -); COMP_CWORD=1; _zintra; printf \"%s\\n\" \"${COMPREPLY[@]}\"' "
        "'" ZINTRA_EXE "'");
    std::set<std::string> words;
    std::istringstream lines(offered);
    for (std::string line; std::getline(lines, line);) {
        words.insert(line);
    }
    EXPECT_EQ(words, TableSpellings()) << offered;

    // The word being completed is the empty one at index 2, the value of --completion.
    const std::string shells = Output(
        "bash --norc -c 'source <(\"$0\" --completion bash) || exit 1; "
        "COMP_WORDS=(zintra --completion \"\"); COMP_CWORD=2; _zintra; "
        "printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" ZINTRA_EXE "'");
    EXPECT_EQ(shells, "bash\nzsh\n");

    // A folder's option completes folders, a file's option files too.
    const std::string values = Output(
        "d=$(mktemp -d) && cd \"$d\" && mkdir folder && touch file && "
        "bash --norc -c 'source <(\"$0\" --completion bash) || exit 1; "
        "COMP_WORDS=(zintra -P \"\"); COMP_CWORD=2; _zintra; printf \"%s\\n\" \"${COMPREPLY[@]}\"; "
        "COMP_WORDS=(zintra --input-file \"\"); COMP_CWORD=2; _zintra; "
        "printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort' '" ZINTRA_EXE
        "'; s=$?; rm -rf \"$d\"; exit $s");
    // The first "folder" answers -P, which leaves the plain file out. The other two lines answer
    // --input-file, and only those go through sort. The shell keeps the exit status in s, so
    // removing the temporary folder does not hide a failure.
    EXPECT_EQ(values, "folder\nfile\nfolder\n");
}

TEST(OptionTable, ZshCompletesEveryOption) {
    const std::string script = Output("'" ZINTRA_EXE "' --completion zsh");
    // zsh looks for the #compdef tag on the first line of a completion file, so nothing may come
    // before it.
    EXPECT_TRUE(script.starts_with("#compdef zintra\n")) << script;
    for (const std::string& spelling : TableSpellings()) {
        // The parenthesis in front asks for a spelling that follows a closed group; one merely
        // listed inside parentheses does not count.
        EXPECT_NE(script.find(")" + spelling), std::string::npos) << spelling;
    }
}

}  // namespace
}  // namespace zintra
