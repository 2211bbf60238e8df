// How --save runs, as the command line gives it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zintra {

inline constexpr int kDefaultJobs = 2;
inline constexpr int kMaxJobs = 8;

struct SaveOptions {
    std::string folder;       // as given on the command line (bytes); empty: the working directory
    int jobs = kDefaultJobs;  // at most kMaxJobs
    bool force = false;
    bool quiet = false;
    int retries = 5;
    std::chrono::milliseconds retryPause{1000};
    std::chrono::milliseconds timeout{30000};
    std::int64_t maxSize = std::int64_t{2} << 30;
};

// Saves the recording of every address, "-" standing for the lines of standard input, and gives
// the exit status: 0 when each was saved or already there, 5 when some transfer failed, else 2
// when some address was empty or not a link-tag address. program: the name messages begin with.
int RunSaveCommand(const std::string& program, const std::vector<std::string>& addresses,
                   const SaveOptions& options);

}  // namespace zintra
