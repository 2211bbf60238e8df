/*
 * Gives each pair of address and own name one file name and remembers it. Reserve and Another look
 * in given_ first and turn to Free only for a new choice, which tries numbers upward past the keys
 * in owners_ and foreign_. Names are compared by NameKey, and which address gets which number
 * depends on the order of the calls.
 */
#include "save/SaveNames.h"

#include <cstddef>

#include "link/SafeFileName.h"
#include "link/Utf8.h"
#include "platform/FileNames.h"

namespace zintra {

namespace {

// Where the extension begins (at its dot), or the end of the name.
std::size_t ExtensionAt(const std::string& name) {
    const auto dot = name.rfind('.');
    // A leading dot starts no extension: ".mp3" is all stem, so number 2 gives ".mp3 (2)".
    return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string NameKey(const std::string& name, NameCase nameCase) {
    if (nameCase == NameCase::kExact) {
        return name;
    }
    return WideToUtf8(platform::UpperCaseAsFileSystem(Utf8ToWide(name)));
}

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
        // The loop above stops at the character's first byte, which goes here: of "é" (C3 A9), A9
        // went there and C3 goes now.
        if (!stem.empty()) {
            stem.pop_back();
        }
    }
    return stem + tail;
}

std::string NameBook::Free(const std::string& origin, const std::string& name) {
    // A reference, so that the number reached is kept and later calls for this name skip those
    // already passed.
    int& next = next_.try_emplace(NameKey(name, case_), 1).first->second;
    for (;; ++next) {
        const std::string candidate = NumberedName(name, next);
        const std::string key = NameKey(candidate, case_);
        if (foreign_.contains(key)) {
            continue;
        }
        const auto [it, inserted] = owners_.try_emplace(key, origin);
        if (inserted) {
            ++next;
            return candidate;
        }
    }
}

std::string NameBook::Reserve(const std::string& origin, const std::string& name) {
    // The zero byte keeps "ab" with "c" apart from "a" with "bc".
    const std::string key = origin + '\0' + name;
    if (const auto it = given_.find(key); it != given_.end()) {
        return it->second;
    }
    std::string chosen = Free(origin, name);
    given_[key] = chosen;
    return chosen;
}

std::string NameBook::Another(const std::string& origin, const std::string& name,
                              const std::string& taken) {
    const std::string takenKey = NameKey(taken, case_);
    // Stays for the life of the book, so Free passes over this name for every address.
    foreign_.insert(takenKey);
    const std::string key = origin + '\0' + name;
    if (const auto it = given_.find(key);
        it != given_.end() && !foreign_.contains(NameKey(it->second, case_))) {
        // One number for one address: a second transfer of it goes where the first one went.
        return it->second;
    }
    std::string chosen = Free(origin, name);
    given_[key] = chosen;
    return chosen;
}

std::string NameBook::Another(const std::string& origin, const std::string& name) {
    return Another(origin, name, Reserve(origin, name));
}

}  // namespace zintra
