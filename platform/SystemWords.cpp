/*
 * Holds one shared set of words, made with its defaults on first use and replaced whole.
 */
#include "platform/SystemWords.h"

#include <utility>

namespace platform {

namespace {

SystemWords& Words() {
    static SystemWords words;
    return words;
}

}  // namespace

void SetSystemWords(SystemWords words) {
    Words() = std::move(words);
}

const SystemWords& GetSystemWords() {
    return Words();
}

}  // namespace platform
