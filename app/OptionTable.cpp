/*
 * Turns one static table of option rows into three products: the parser's options with their help
 * text, a bash completion script and a zsh one. Both scripts take every way of writing a row from
 * Spellings and let KindOf decide, from the name of the row's value, what the shell should offer
 * after it. Nothing is cached: each call walks the table again and builds its result afresh, in
 * the table's order.
 */
#include "app/OptionTable.h"

#include "app/OptionValues.h"
#include "app/SaveOptions.h"

namespace zintra {

namespace {

// Whole seconds come from the division, the fraction from the remainder. Adding 1000 and dropping
// the first digit keeps the leading zeros: 1050 ms leaves 50, "1050" becomes "050", then "05"
// without its trailing zero, so the result is "1.05".
std::string Seconds(std::chrono::milliseconds ms) {
    std::string text = std::to_string(ms.count() / 1000);
    if (const auto rest = ms.count() % 1000; rest != 0) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.ends_with('0')) {
            fraction.pop_back();
        }
        text += "." + fraction;
    }
    return text;
}

// The table's functions read the defaults from here when they are called, so the help text follows
// a changed default by itself and the table can still be constexpr.
const SaveOptions kDefaults;

// The order of the rows is the order in the parser's list and in both scripts. The value's name is
// more than a label, since KindOf compares it. A row that ends after its mode has null for both
// functions, so callers must test them before calling.
constexpr OptionRow kTable[] = {
    {'h', "help", "help-all", "", Word::kHelpOption, OptionMode::kAny},
    {'V', "version", "", "", Word::kVersionOption, OptionMode::kAny},
    {'\0', "completion", "", "SHELL", Word::kCompletionOption, OptionMode::kAny},
    {'\0', "no-open", "", "", Word::kNoOpenOption, OptionMode::kPage},
    {'\0', "print", "", "", Word::kPrintOption, OptionMode::kPage},
    {'\0', "save", "", "", Word::kSaveOption, OptionMode::kSave},
    {'P', "output-dir", "output", "DIR", Word::kOutputDirOption, OptionMode::kSave},
    {'i', "input-file", "", "FILE", Word::kInputFileOption, OptionMode::kSave},
    {'j', "jobs", "", "N", Word::kJobsOption, OptionMode::kSave,
     [] { return std::to_string(kDefaults.jobs); }, [] { return std::to_string(kMaxJobs); }},
    {'\0', "force", "", "", Word::kForceOption, OptionMode::kSave},
    {'q', "quiet", "", "", Word::kQuietOption, OptionMode::kSave},
    {'v', "verbose", "", "", Word::kVerboseOption, OptionMode::kSave},
    {'\0', "retries", "", "N", Word::kRetriesOption, OptionMode::kSave,
     [] { return std::to_string(kDefaults.limits.retries); },
     [] { return std::to_string(kMaxRetries); }},
    {'\0', "retry-pause", "", "SECONDS", Word::kRetryPauseOption, OptionMode::kSave,
     [] { return Seconds(kDefaults.limits.retryPause); }},
    {'\0', "timeout", "", "SECONDS", Word::kTimeoutOption, OptionMode::kSave,
     [] { return Seconds(kDefaults.limits.timeout); }},
    {'\0', "max-size", "", "SIZE", Word::kMaxSizeOption, OptionMode::kSave,
     [] { return FormatSizeOption(kDefaults.limits.maxSize); }},
    {'\0', "limit-rate", "", "RATE", Word::kLimitRateOption, OptionMode::kSave},
};

// How the shell completes an option's value.
enum class ValueKind { kNone, kFolder, kFile, kShell, kOther };

// The match is on the exact text: a row whose "DIR" is renamed falls to kOther and loses its
// folder completion without any error.
ValueKind KindOf(const OptionRow& row) {
    if (row.argument.empty()) {
        return ValueKind::kNone;
    }
    if (row.argument == "DIR") {
        return ValueKind::kFolder;
    }
    if (row.argument == "FILE") {
        return ValueKind::kFile;
    }
    return row.argument == "SHELL" ? ValueKind::kShell : ValueKind::kOther;
}

// Every way of writing the option: -x, --name, --alias.
std::vector<std::string> Spellings(const OptionRow& row) {
    std::vector<std::string> spellings;
    // Without this test a row with no short name would yield a dash followed by a NUL character.
    if (row.shortName != '\0') {
        spellings.push_back(std::string("-") + row.shortName);
    }
    spellings.push_back(LongForm(row));
    if (!row.alias.empty()) {
        spellings.push_back("--" + std::string(row.alias));
    }
    return spellings;
}

// The separator goes in front of every word but the first: "-P", "--output-dir" and "--output"
// with "|" give "-P|--output-dir|--output", a pattern for bash's case.
std::string Joined(const std::vector<std::string>& words, std::string_view between) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : std::string(between)) + word;
    }
    return text;
}

// A shell function's name from the program's (letters, digits and underscores only).
std::string FunctionName(std::string_view program) {
    // The leading underscore keeps the name from starting with a digit; "my-app" becomes
    // "_my_app".
    std::string name = "_";
    for (const char c : program) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += plain ? c : '_';
    }
    return name;
}

// Each spelling goes into the list of all options, and those of options with a value also into the
// list for that kind of value. The generated function looks at the previous word first and returns
// from a matching branch, so option names are offered only where no value is due.
std::string BashScript(std::string_view program) {
    std::vector<std::string> all;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::vector<std::string> shells;
    std::vector<std::string> others;
    for (const OptionRow& row : kTable) {
        const std::vector<std::string> spellings = Spellings(row);
        all.insert(all.end(), spellings.begin(), spellings.end());
        // Stays null for an option without a value: the word after it is not its value, so it
        // needs no branch.
        std::vector<std::string>* kind = nullptr;
        switch (KindOf(row)) {
            case ValueKind::kNone:
                break;
            case ValueKind::kFolder:
                kind = &folders;
                break;
            case ValueKind::kFile:
                kind = &files;
                break;
            case ValueKind::kShell:
                kind = &shells;
                break;
            case ValueKind::kOther:
                kind = &others;
                break;
        }
        if (kind) {
            kind->insert(kind->end(), spellings.begin(), spellings.end());
        }
    }
    const std::string function = FunctionName(program);
    // One branch of the case for each kind of value the table has.
    const auto branch = [](const std::vector<std::string>& spellings, std::string_view action) {
        // An empty list must give no branch at all, since a case branch without a pattern is a
        // syntax error in bash.
        return spellings.empty() ? std::string()
                                 : "        " + Joined(spellings, "|") + ")\n" +
                                       std::string(action) + "            return ;;\n";
    };
    // The branch for other values has no action, so it returns with COMPREPLY empty, and "-o
    // default" then makes bash fall back to file names. The same happens for a word that neither
    // follows such an option nor starts with a dash.
    return "# bash completion for " + std::string(program) + ", made from its table of options\n" +
           function +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           branch(folders,
                  "            compopt -o filenames 2>/dev/null\n"
                  "            mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n") +
           branch(files,
                  "            compopt -o filenames 2>/dev/null\n"
                  "            mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n") +
           branch(shells,
                  "            mapfile -t COMPREPLY < <(compgen -W 'bash zsh' -- \"$cur\")\n") +
           branch(others, "") +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W '" +
           Joined(all, " ") +
           "' -- \"$cur\")\n"
           "    fi\n"
           "}\n"
           "complete -o default -F " +
           function + " " + std::string(program) + "\n";
}

// The text as zsh's _arguments takes it inside [...].
std::string ZshDescription(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\'') {
            // The description ends up inside single quotes, where a quote cannot be escaped. This
            // closes the string, adds an escaped quote and opens it again.
            out += "'\\''";
        } else if (c == '[' || c == ']' || c == ':' || c == '\\') {
            // These characters would otherwise end the description or split the specification for
            // _arguments.
            out += '\\';
            out += c;
        } else {
            out += c == '\n' ? ' ' : c;
        }
    }
    return out;
}

// Writes one specification for each spelling. The list in parentheses names all spellings of the
// row, so once one is typed zsh stops offering the others. For -P the line starts with '(-P
// --output-dir --output)-P+[ and ends with :DIR:_files -/'.
std::string ZshScript(std::string_view program) {
    std::string text = "#compdef " + std::string(program) +
                       "\n# zsh completion, made from the program's table of options\n"
                       "_arguments -s -S \\\n";
    for (const OptionRow& row : kTable) {
        const std::vector<std::string> spellings = Spellings(row);
        std::string value;
        switch (KindOf(row)) {
            case ValueKind::kNone:
                break;
            case ValueKind::kFolder:
                value = ":" + std::string(row.argument) + ":_files -/";
                break;
            case ValueKind::kFile:
                value = ":" + std::string(row.argument) + ":_files";
                break;
            case ValueKind::kShell:
                value = ":" + std::string(row.argument) + ":(bash zsh)";
                break;
            case ValueKind::kOther:
                // A single space as the action makes zsh show the value's name and offer no
                // matches.
                value = ":" + std::string(row.argument) + ": ";
                break;
        }
        const std::string description = ZshDescription(Say(row.help, {}));
        for (const std::string& spelling : spellings) {
            const bool isShort = spelling.size() == 2;
            // "+" lets the value follow a short option in the same word or the next; "=" does so
            // for a long one, with an equals sign when it is the same word. A size of 2 marks the
            // short form, as a long one has two dashes before its name.
            const std::string form = spelling + (value.empty() ? "" : isShort ? "+" : "=");
            text += "  '(" + Joined(spellings, " ") + ")" + form + "[" + description + "]" + value +
                    "' \\\n";
        }
    }
    // Has to come last: each line before it ends in a backslash that continues the command, and
    // this one ends it.
    text += "  '*:ADDRESS:'\n";
    return text;
}

}  // namespace

// The span points at static storage, so it stays valid for the whole run.
std::span<const OptionRow> OptionTable() {
    return kTable;
}

std::string LongForm(const OptionRow& row) {
    return "--" + std::string(row.name);
}

std::vector<ParserOption> ParserOptions() {
    std::vector<ParserOption> options;
    for (const OptionRow& row : kTable) {
        ParserOption option;
        if (row.shortName != '\0') {
            option.names.emplace_back(1, row.shortName);
        }
        option.names.emplace_back(row.name);
        // Counted before the alias is added, so the alias is in the list but outside the count:
        // for output-dir the names are "P", "output-dir" and "output", and the count is 2.
        option.shownNames = option.names.size();
        if (!row.alias.empty()) {
            option.names.emplace_back(row.alias);
        }
        option.valueName = row.argument;
        option.help = row.highest ? Say(row.help, {row.highest()}) : Say(row.help);
        if (row.defaultValue) {
            // Inside the sentence: "..., 1 to 8 (default: 2)."
            const bool stop = option.help.ends_with('.');
            if (stop) {
                option.help.pop_back();
            }
            option.help +=
                " " + Say(Word::kOptionDefault, {row.defaultValue()}) + (stop ? "." : "");
        }
        options.push_back(std::move(option));
    }
    return options;
}

std::string CompletionScript(std::string_view shell, std::string_view program) {
    // The comparison is exact, so "Bash" gives an empty string like an unknown shell.
    if (shell == "bash") {
        return BashScript(program);
    }
    return shell == "zsh" ? ZshScript(program) : std::string();
}

}  // namespace zintra
