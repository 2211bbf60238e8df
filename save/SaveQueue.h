// Which transfers of a batch may start: in the order given, but never two at once under one file
// name (the second then finds what the first saved), names being one as the folder's file system
// takes them. Every step costs the same however long the batch, so that a list of many thousand
// addresses with one name is no slower per address than a short one.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

#include "save/SaveNames.h"

namespace zintra {

class SaveQueue {
public:
    explicit SaveQueue(NameCase nameCase = kSystemNameCase) : case_(nameCase) {}

    void Add(std::size_t job, const std::string& name);
    // The next job that may start, if any.
    std::optional<std::size_t> Next();
    // The job under that name ended: the next one under it may start.
    void Finished(const std::string& name);

    // Jobs looked at so far, for a test to see that the work grows with the batch, not faster.
    std::size_t Looked() const { return looked_; }

private:
    NameCase case_;
    std::deque<std::size_t> ready_;
    // Per name (its key) with a job ready or running: the jobs waiting behind it.
    std::unordered_map<std::string, std::deque<std::size_t>> behind_;
    std::size_t looked_ = 0;
};

}  // namespace zintra
