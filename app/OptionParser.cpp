/*
 * Sorts a command line into options, their values and positional arguments, and words its errors
 * and option list. Parse walks the arguments and hands each option to Take or TakeBundle, which
 * note its index in given_ and any value in values_, a list kept parallel to options_. IsSet,
 * Value and the error methods then read that state, so they describe the last Parse. Find turns
 * every name of an option into the same index, so its long and short forms share one record.
 */
#include "app/OptionParser.h"

#include <algorithm>
#include <span>

#include "app/Terminal.h"
#include "ui/Catalogue.h"

namespace zintra {

int OptionParser::Find(std::string_view name) const {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const std::vector<std::string>& names = options_[i].names;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index at is shared with the loop in Parse: moving it on here keeps a value in the next
// argument from being read again as an option or a positional argument.
void OptionParser::Take(std::string_view name, const std::string& argument,
                        const std::vector<std::string>& arguments, std::size_t& at) {
    const int index = Find(name);
    if (index < 0) {
        unknown_.emplace_back(name);
        return;
    }
    // Noted before the value is checked, so IsSet can be true even after Parse has failed.
    given_.push_back(index);
    // The first '=' splits the argument, so "--name=a=b" gives the value "a=b" and "--name=" an
    // empty one.
    const std::size_t assign = argument.find('=');
    if (options_[static_cast<std::size_t>(index)].valueName.empty()) {
        if (assign != std::string::npos) {
            valueError_ = {ParseError::kUnexpectedValue, {argument.substr(0, assign)}};
        }
        return;
    }
    std::vector<std::string>& values = values_[static_cast<std::size_t>(index)];
    if (assign != std::string::npos) {
        values.push_back(argument.substr(assign + 1));
    } else if (++at < arguments.size()) {
        // The next argument is the value whatever it looks like, "--output --x" included.
        values.push_back(arguments[at]);
    } else {
        valueError_ = {ParseError::kMissingValue, {argument}};
    }
}

// For "-qj2", with q a flag and j taking a value, q is noted and the loop goes on; j then takes
// the remaining "2" and ends the bundle.
void OptionParser::TakeBundle(const std::string& argument,
                              const std::vector<std::string>& arguments, std::size_t& at) {
    for (std::size_t letter = 1; letter < argument.size(); ++letter) {
        const std::string name(1, argument[letter]);
        const int index = Find(name);
        if (index < 0) {
            unknown_.push_back(name);
            return;  // what follows an unknown letter cannot be read
        }
        given_.push_back(index);
        if (options_[static_cast<std::size_t>(index)].valueName.empty()) {
            continue;
        }
        std::vector<std::string>& values = values_[static_cast<std::size_t>(index)];
        std::string_view rest = std::string_view(argument).substr(letter + 1);
        if (rest.starts_with('=')) {
            rest.remove_prefix(1);  // -j=2, as --jobs=2
            values.emplace_back(rest);
        } else if (!rest.empty()) {
            values.emplace_back(rest);  // -j2, -qP/tmp
        } else if (++at < arguments.size()) {
            values.push_back(arguments[at]);
        } else {
            valueError_ = {ParseError::kMissingValue, {"-" + name}};
        }
        return;
    }
}

bool OptionParser::Parse(const std::vector<std::string>& arguments) {
    given_.clear();
    // One empty list per option, so that an index from Find is valid in values_ too.
    values_.assign(options_.size(), {});
    positional_.clear();
    unknown_.clear();
    valueError_ = {};
    bool onlyPositional = false;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
            positional_.push_back(argument);  // "-" too: standard input
        } else if (argument == "--") {
            onlyPositional = true;
        } else {
            const std::size_t dashes = argument[1] == '-' ? 2 : 1;
            const std::string_view rest = std::string_view(argument).substr(dashes);
            // Both "--jobs=2" and "--jobs" give "jobs" here; Take looks for the value in the whole
            // argument.
            const std::string_view name = rest.substr(0, rest.find('='));
            // A single-dash word that names no option is read as letters when its first letter
            // is one ("-qj2"); otherwise "-style" is one unknown option, not five unknown letters.
            if (dashes == 1 && name.size() > 1 && Find(name) < 0 &&
                Find(std::string(1, name.front())) >= 0) {
                TakeBundle(argument, arguments, at);
            } else {
                Take(name, argument, arguments, at);
            }
        }
    }
    return valueError_.kind == ParseError::kNone && unknown_.empty();
}

bool OptionParser::IsSet(std::string_view name) const {
    const int index = Find(name);
    return index >= 0 && std::find(given_.begin(), given_.end(), index) != given_.end();
}

std::string OptionParser::Value(std::string_view name) const {
    const int index = Find(name);
    // Before the first Parse values_ has no lists at all, so its size is checked as well as the
    // index.
    if (index < 0 || values_.size() <= static_cast<std::size_t>(index) ||
        values_[static_cast<std::size_t>(index)].empty()) {
        return {};
    }
    return values_[static_cast<std::size_t>(index)].back();
}

// A value error hides unknown options; of several value errors the last one found is kept.
ParseError OptionParser::Error() const {
    if (valueError_.kind != ParseError::kNone) {
        return valueError_;
    }
    if (!unknown_.empty()) {
        return {ParseError::kUnknown, unknown_};
    }
    return {};
}

std::string OptionParser::ErrorText() const {
    const ParseError error = Error();
    switch (error.kind) {
        case ParseError::kNone:
            break;
        case ParseError::kUnknown: {
            if (error.names.size() == 1) {
                return Say(Word::kUnknownOption, {error.names.front()});
            }
            std::string names;
            for (const std::string& name : error.names) {
                names += (names.empty() ? "" : ", ") + name;
            }
            return Say(Word::kUnknownOptions, {names});
        }
        case ParseError::kMissingValue:
            // A value error is stored with exactly one name, so front() has something to read.
            return Say(Word::kMissingValue, {error.names.front()});
        case ParseError::kUnexpectedValue:
            return Say(Word::kUnexpectedValue, {error.names.front()});
    }
    return {};
}

std::string OptionParser::OptionsHelp() const {
    std::vector<std::pair<std::string, const std::string*>> rows;
    std::size_t widest = 0;
    for (const ParserOption& option : options_) {
        if (!option.listed) {
            continue;
        }
        std::string names;
        // shownNames must not exceed the number of names, because first() requires that many
        // elements.
        const std::size_t shown = option.shownNames == 0 ? option.names.size() : option.shownNames;
        for (const std::string& name : std::span(option.names).first(shown)) {
            names +=
                (names.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
        }
        if (!option.valueName.empty()) {
            names += " <" + option.valueName + ">";
        }
        widest = std::max(widest, names.size());
        // The help text is pointed to, not copied; options_ stays unchanged while rows is in use.
        rows.emplace_back(std::move(names), &option.help);
    }
    std::string text = Say(Word::kOptionsHeading) + "\n";
    // Two spaces of indent, the widest names and a gap of two: with a widest of 12, descriptions
    // start at column 16, where WrapWords is told they begin.
    const std::size_t column = 2 + widest + 2;
    for (auto& [names, help] : rows) {
        // This only ever pads, since no entry is longer than widest.
        names.resize(widest, ' ');
        text += "  " + names + "  " + WrapWords(*help, column, kHelpColumns) + "\n";
    }
    return text;
}

}  // namespace zintra
