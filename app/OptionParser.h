// The command line's own option parser: long options as --name, --name=value and --name value,
// single-dash words (-name) read the same way, "-" as an argument, and "--" ending the options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zintra {

struct OptionSpec {
    std::vector<std::string> names;  // the first is the one messages and isSet use
    std::string valueName;           // empty: the option takes no value
    std::string help;
    bool listed = true;  // shown in the option list of --help
};

class OptionParser {
public:
    explicit OptionParser(std::vector<OptionSpec> options) : options_(std::move(options)) {}

    // arguments[0] is the program. False when some argument is not understood; ErrorText says
    // which. Unknown options are all collected before it gives up, so the message names them all.
    bool Parse(const std::vector<std::string>& arguments);

    bool IsSet(std::string_view name) const;
    // The value given last for the option; empty when it was not given.
    std::string Value(std::string_view name) const;
    const std::vector<std::string>& Positional() const { return positional_; }
    // "Unknown option 'x'.", "Unknown options: x, y.", "Missing value after '--jobs'." or
    // "Unexpected value after '--force'.".
    std::string ErrorText() const;

    // "Options:" and one line per listed option, descriptions in one column wrapped to 79.
    std::string OptionsHelp() const;

private:
    // The index of the option with that name, or -1.
    int Find(std::string_view name) const;
    // Takes the option an argument names, with its value from the argument or the next one.
    void Take(std::string_view name, const std::string& argument,
              const std::vector<std::string>& arguments, std::size_t& at);

    std::vector<OptionSpec> options_;
    std::vector<int> given_;                        // option indexes in the order given
    std::vector<std::vector<std::string>> values_;  // per option
    std::vector<std::string> positional_;
    std::vector<std::string> unknown_;
    std::string error_;
};

}  // namespace zintra
