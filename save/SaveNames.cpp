#include "save/SaveNames.h"

#include "link/SafeFileName.h"

namespace zintra {

namespace {

// Where the extension begins (at its dot), or the end of the name.
std::size_t ExtensionAt(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string NumberedName(const std::string& name, int number) {
    if (number <= 1) {
        return name;
    }
    const std::size_t at = ExtensionAt(name);
    std::string stem = name.substr(0, at);
    const std::string tail = " (" + std::to_string(number) + ")" + name.substr(at);
    while (!stem.empty() && stem.size() + tail.size() > kMaxFileNameBytes) {
        // One whole character off the end.
        while (!stem.empty() && IsContinuationByte(stem.back())) {
            stem.pop_back();
        }
        if (!stem.empty()) {
            stem.pop_back();
        }
    }
    return stem + tail;
}

std::string NameBook::Free(const std::string& origin, const std::string& name) {
    int& next = next_.try_emplace(name, 1).first->second;
    for (;; ++next) {
        const std::string candidate = NumberedName(name, next);
        const auto [it, inserted] = owners_.try_emplace(candidate, origin);
        if (inserted) {
            ++next;
            return candidate;
        }
    }
}

std::string NameBook::Reserve(const std::string& origin, const std::string& name) {
    const std::string key = origin + '\0' + name;
    if (const auto it = given_.find(key); it != given_.end()) {
        return it->second;
    }
    std::string chosen = Free(origin, name);
    given_[key] = chosen;
    return chosen;
}

std::string NameBook::Another(const std::string& origin, const std::string& name) {
    std::string chosen = Free(origin, name);
    given_[origin + '\0' + name] = chosen;
    return chosen;
}

}  // namespace zintra
