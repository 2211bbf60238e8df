// The command line's own option parser: long options as --name, --name=value and --name value,
// single-dash words (-name) read the same way, one-letter options bundled as getopt has them
// (-qP DIR, -qj2, -j=2), "-" as an argument, and "--" ending the options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zintra {

struct ParserOption {
    // The first is the one IsSet and Value take; a name of one letter is a short option, which
    // bundles with others after a single dash.
    std::vector<std::string> names;
    std::string valueName;  // empty: the option takes no value
    std::string help;
    bool listed = true;          // shown in the option list of --help
    std::size_t shownNames = 0;  // how many of the names --help shows; 0: all of them
};

// What went wrong with a command line, as a value; the command line puts it into words.
struct ParseError {
    enum Kind { kNone, kUnknown, kMissingValue, kUnexpectedValue };
    Kind kind = kNone;
    std::vector<std::string> names;  // the unknown options, or the option as it was written
};

class OptionParser {
public:
    explicit OptionParser(std::vector<ParserOption> options) : options_(std::move(options)) {}

    // arguments[0] is the program. False when some argument is not understood; ErrorText says
    // which. Unknown options are all collected before it gives up, so the message names them all.
    bool Parse(const std::vector<std::string>& arguments);

    bool IsSet(std::string_view name) const;
    // The value given last for the option; empty when it was not given.
    std::string Value(std::string_view name) const;
    const std::vector<std::string>& Positional() const { return positional_; }
    // What went wrong: a value error, or else every unknown option.
    ParseError Error() const;
    // The error in the spoken language: "Unknown option 'x'.", "Unknown options: x, y.",
    // "Missing value after '--jobs'." or "Unexpected value after '--force'." in English.
    std::string ErrorText() const;

    // The heading ("Options:") and one line per listed option, descriptions in one column
    // wrapped to 79.
    std::string OptionsHelp() const;

private:
    // The index of the option with that name, or -1.
    int Find(std::string_view name) const;
    // Takes the option an argument names, with its value from the argument or the next one.
    void Take(std::string_view name, const std::string& argument,
              const std::vector<std::string>& arguments, std::size_t& at);
    // Takes "-abc" as -a -b -c, the rest of it (or the next argument) the value of the first that
    // takes one.
    void TakeBundle(const std::string& argument, const std::vector<std::string>& arguments,
                    std::size_t& at);

    std::vector<ParserOption> options_;
    std::vector<int> given_;                        // option indexes in the order given
    std::vector<std::vector<std::string>> values_;  // per option
    std::vector<std::string> positional_;
    std::vector<std::string> unknown_;
    ParseError valueError_;
};

}  // namespace zintra
