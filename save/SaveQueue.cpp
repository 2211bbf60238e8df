/*
 * Keeps an entry in behind_ while a job of that name is ready or running, so each job from Next
 * needs one Finished under the name it was added with.
 */
#include "save/SaveQueue.h"

namespace zintra {

void SaveQueue::Add(std::size_t job, const std::string& name) {
    ++looked_;
    const auto [it, first] = behind_.try_emplace(NameKey(name, case_));
    if (first) {
        ready_.push_back(job);
    } else {
        it->second.push_back(job);
    }
}

std::optional<std::size_t> SaveQueue::Next() {
    if (ready_.empty()) {
        return std::nullopt;
    }
    ++looked_;
    const std::size_t job = ready_.front();
    ready_.pop_front();
    return job;
}

void SaveQueue::Finished(const std::string& name) {
    const auto it = behind_.find(NameKey(name, case_));
    if (it == behind_.end()) {
        return;
    }
    ++looked_;
    if (it->second.empty()) {
        behind_.erase(it);
        return;
    }
    // The entry stays even if its queue is now empty, so a later Add still waits.
    ready_.push_back(it->second.front());
    it->second.pop_front();
}

}  // namespace zintra
