// The one table of the command line's options: the parser, --help, the checks of which options go
// together, the man page's test and the shell completions all read it, so an option is written
// down once.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/OptionParser.h"
#include "ui/Catalogue.h"

namespace zintra {

// Which way of running an option belongs to.
enum class OptionMode {
    kAny,   // every mode: --help, --version
    kPage,  // the page of one address (and --print), not --save
    kSave,  // only with --save
};

struct OptionRow {
    char shortName;             // '\0': none
    std::string_view name;      // the long name, without its dashes
    std::string_view alias;     // an older long name still taken; empty: none
    std::string_view argument;  // the value's name in --help; empty: the option takes no value
    Word help;                  // {1} in it: what highest() gives
    OptionMode mode;
    std::string (*defaultValue)() = nullptr;  // as --help shows it; nullptr: none to show
    std::string (*highest)() = nullptr;       // the highest value taken, for the help text
};

std::span<const OptionRow> OptionTable();

// "--name" for a row.
std::string LongForm(const OptionRow& row);

// The table as the parser takes it, with the descriptions in the spoken language.
std::vector<ParserOption> ParserOptions();

// What the shell needs to complete the options: a script for "bash" or "zsh"; empty for any other
// shell.
std::string CompletionScript(std::string_view shell, std::string_view program);

}  // namespace zintra
