// The names recordings of one batch are saved under: every address a name of its own, the same
// at every run of the same batch, so that a rerun finds what it saved before and saves nothing
// anew.
#pragma once

#include <string>
#include <unordered_map>

namespace zintra {

// "voice7 (2).mp3" for number 2; the name itself for 1. Kept within the length of a file name by
// shortening the part before the extension.
std::string NumberedName(const std::string& name, int number);

class NameBook {
public:
    // The name for the recording at origin, whose own name is name: that one, unless another
    // address of the batch has it; then the first numbered one that none has.
    std::string Reserve(const std::string& origin, const std::string& name);
    // Another name for it, when the one it has turned out to belong to a file from another
    // address: the next numbered one that no address of the batch has.
    std::string Another(const std::string& origin, const std::string& name);

private:
    std::string Free(const std::string& origin, const std::string& name);

    std::unordered_map<std::string, std::string> owners_;  // name given -> its origin
    std::unordered_map<std::string, std::string> given_;   // origin and own name -> name given
    std::unordered_map<std::string, int> next_;            // own name -> the number to try next
};

}  // namespace zintra
