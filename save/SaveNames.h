// The names recordings of one batch are saved under: every address a name of its own, the same
// at every run of the same batch, so that a rerun finds what it saved before and saves nothing
// anew.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/FileNames.h"

namespace zintra {

// "voice7 (2).mp3" for number 2; the name itself for 1. Kept within the length of a file name by
// shortening the part before the extension.
std::string NumberedName(const std::string& name, int number);

// How the folder's file system tells names apart, and how this system's do.
using platform::kSystemNameCase;
using platform::NameCase;

// What two names that are one file have in common: the name itself, or folded, its letters in
// upper case as the system's own table has them (as NTFS compares names; elsewhere, what
// towupper gives, ASCII at least).
std::string NameKey(const std::string& name, NameCase nameCase);

class NameBook {
public:
    explicit NameBook(NameCase nameCase = kSystemNameCase) : case_(nameCase) {}

    // The name for the recording at origin, whose own name is name: that one, unless another
    // address of the batch has it; then the first numbered one that none has.
    std::string Reserve(const std::string& origin, const std::string& name);
    // Another name for it, now that taken, the name it was about to use, turned out to belong to
    // a file from another address: the name the origin has moved on to already (an earlier
    // transfer of the same address found the same), or else the next numbered one that no
    // address of the batch has and none is known to belong to.
    std::string Another(const std::string& origin, const std::string& name,
                        const std::string& taken);
    // The same, for the name the origin has now.
    std::string Another(const std::string& origin, const std::string& name);

private:
    std::string Free(const std::string& origin, const std::string& name);

    NameCase case_;
    std::unordered_map<std::string, std::string> owners_;  // key of a name given -> its origin
    std::unordered_map<std::string, std::string> given_;   // origin and own name -> name given
    std::unordered_map<std::string, int> next_;            // key of own name -> the number to try
    std::unordered_set<std::string> foreign_;  // keys of names found to hold another recording
};

}  // namespace zintra
