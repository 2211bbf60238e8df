#include "app/OptionParser.h"

#include <algorithm>

#include "app/Terminal.h"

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

void OptionParser::Take(std::string_view name, const std::string& argument,
                        const std::vector<std::string>& arguments, std::size_t& at) {
    const int index = Find(name);
    if (index < 0) {
        unknown_.emplace_back(name);
        return;
    }
    given_.push_back(index);
    const std::size_t assign = argument.find('=');
    if (options_[static_cast<std::size_t>(index)].valueName.empty()) {
        if (assign != std::string::npos) {
            error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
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
        error_ = "Missing value after '" + argument + "'.";
    }
}

bool OptionParser::Parse(const std::vector<std::string>& arguments) {
    given_.clear();
    values_.assign(options_.size(), {});
    positional_.clear();
    unknown_.clear();
    error_.clear();
    bool onlyPositional = false;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
            positional_.push_back(argument);  // "-" too: standard input
        } else if (argument == "--") {
            onlyPositional = true;
        } else {
            // "-style" is one unknown option, not five unknown letters.
            const std::size_t dashes = argument[1] == '-' ? 2 : 1;
            const std::string_view rest = std::string_view(argument).substr(dashes);
            Take(rest.substr(0, rest.find('=')), argument, arguments, at);
        }
    }
    return error_.empty() && unknown_.empty();
}

bool OptionParser::IsSet(std::string_view name) const {
    const int index = Find(name);
    return index >= 0 && std::find(given_.begin(), given_.end(), index) != given_.end();
}

std::string OptionParser::Value(std::string_view name) const {
    const int index = Find(name);
    if (index < 0 || values_.size() <= static_cast<std::size_t>(index) ||
        values_[static_cast<std::size_t>(index)].empty()) {
        return {};
    }
    return values_[static_cast<std::size_t>(index)].back();
}

std::string OptionParser::ErrorText() const {
    if (!error_.empty()) {
        return error_;
    }
    if (unknown_.size() == 1) {
        return "Unknown option '" + unknown_.front() + "'.";
    }
    std::string text;
    for (const std::string& name : unknown_) {
        text += (text.empty() ? "Unknown options: " : ", ") + name;
    }
    return text.empty() ? text : text + ".";
}

std::string OptionParser::OptionsHelp() const {
    std::vector<std::pair<std::string, const std::string*>> rows;
    std::size_t widest = 0;
    for (const OptionSpec& option : options_) {
        if (!option.listed) {
            continue;
        }
        std::string names;
        for (const std::string& name : option.names) {
            names +=
                (names.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
        }
        if (!option.valueName.empty()) {
            names += " <" + option.valueName + ">";
        }
        widest = std::max(widest, names.size());
        rows.emplace_back(std::move(names), &option.help);
    }
    std::string text = "Options:\n";
    const std::size_t column = 2 + widest + 2;
    for (auto& [names, help] : rows) {
        names.resize(widest, ' ');
        text += "  " + names + "  " + WrapWords(*help, column, kHelpColumns) + "\n";
    }
    return text;
}

}  // namespace zintra
